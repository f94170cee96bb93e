-- A small project for the TEIS 2 export and import tests. Valid on SQLite and
-- PostgreSQL. Well 1 has ten-character keys in every column; wells 2 and 3
-- have a first number of nine and of eleven characters. The parameters'
-- first external keys (KeyNr) are the TEIS codes of schema/importexport.sql,
-- except for "XYZ" (no such code) and an empty one.

INSERT INTO AQX_MSStamm (ID, KennNr, KennNr2, Bezeichnung, HoeheMP, QArt, QEinheit) VALUES
  (1, 'TW00000001', 'TWZWEI0001', 'Brunnen 01', 12.5, 'W', 'M'),
  (2, 'TW0000002', 'TWZWEI0002', 'Brunnen 02', 10, 'W', 'M'),
  (3, 'TW000000003', 'TWZWEI0003', 'Brunnen 03', 9, 'P', 'M');

INSERT INTO AQX_Einheit (Einheit, KeyNr) VALUES
  ('mg/l', 'mg/l'),
  ('µg/l', 'µg/l'),
  ('mS/m', 'mS/m'),
  ('µS/cm', 'uS/cm'),
  ('mg/kg', 'mg/kg'),
  ('mg/Liter', 'mg/l'),
  ('-', '-');

INSERT INTO AQX_Umrech (Einheit1, Einheit2, Faktor) VALUES
  ('µS/cm', 'mS/m', 0.1),
  ('mS/m', 'µS/cm', 10),
  ('mg/l', 'µg/l', 1000),
  ('µg/l', 'mg/l', 0.001);

INSERT INTO AQX_Paramet (ID, ParameterKuerzel, ParameterName, KeyNr, KeyNr2, AllowNegative, StdMethod_ID) VALUES
  (1, 'NO3', 'Nitrat', 'NO3', 'N-03', 'N', 7),
  (2, 'Cl', 'Chlorid', 'CL', 'C-01', 'N', NULL),
  (3, 'LF', 'Leitfähigkeit', 'LF', 'L-01', 'N', NULL),
  (4, 'pH', 'pH-Wert', 'PH', 'P-01', 'J', NULL),
  (5, 'Fe', 'Eisen', 'FE', 'F-01', 'N', NULL),
  (6, 'SO4', 'Sulfat', 'SO4', 'S-01', 'N', NULL),
  (7, 'XY', 'Unbekannt', 'XYZ', 'X-01', 'N', NULL),
  (8, 'T', 'Temperatur', '', 'T-01', 'J', NULL),
  (9, 'Mn', 'Mangan', 'MN', 'M-01', 'N', NULL),
  (10, 'NH4', 'Ammonium', 'NH4', 'A-01', 'N', NULL),
  (11, 'Ca', 'Calcium', 'CA', 'K-01', 'N', NULL),
  (12, 'K', 'Kalium', 'K', 'K-02', 'N', NULL),
  (13, 'HCO3', 'Hydrogencarbonat', 'HCO3', 'H-01', 'N', NULL);

INSERT INTO AQX_MeasDate (ID, MesstellenID, MessDatum, Logger) VALUES
  (10, 1, '2010-05-03 08:00:00', '0'),
  (11, 1, '2010-05-03 14:30:00', '2'),
  (12, 1, '2010-06-30 23:59:59', '0'),
  (13, 1, '2010-07-01 00:00:00', '0'),
  (14, 1, '2010-04-30 23:59:59', '0'),
  (15, 1, '2010-06-01 10:00:00', '0'),
  (20, 2, '2010-05-10 09:00:00', '0'),
  (30, 3, '2010-05-11 09:00:00', '0');

INSERT INTO AQX_Analysen (DatumID, ParameterID, Messwert, Einheit, Zusatz, Locked) VALUES
  (10, 1, 12.5, 'mg/l', '0', 'N'),
  (10, 2, -0.05, 'mg/l', '0', 'N'),
  (10, 3, 653, 'µS/cm', '0', 'N'),
  (10, 4, 7.25, '-', '0', 'N'),
  (10, 5, 0, 'mg/l', '1', 'N'),
  (10, 6, 3, 'mg/l', '2', 'N'),
  (10, 7, 1, 'mg/l', '0', 'N'),
  (10, 8, -1.5, '°C', '0', 'N'),
  (10, 9, 4, 'mg/kg', '0', 'N'),
  (10, 10, 12345678901.5, 'mg/l', '0', 'N'),
  (10, 11, 88.4, 'mg/Liter', '0', 'N'),
  (10, 12, 0.000000012, 'mg/l', '0', 'N'),
  (10, 13, 0.5, 'mg/l', '0', NULL),
  (11, 1, 99, 'mg/l', '0', 'N'),
  (12, 1, 11, 'mg/l', '0', 'N'),
  (12, 2, 0.75, 'mg/l', '0', 'Y'),
  (13, 1, 10, 'mg/l', '0', 'N'),
  (14, 1, 9, 'mg/l', '0', 'N'),
  (15, 1, 8, 'mg/l', '0', 'N'),
  (20, 1, 7, 'mg/l', '0', 'N'),
  (30, 1, 6, 'mg/l', '0', 'N');

INSERT INTO AQX_Proben (DatumID, Bodensatz, Farbe, Truebung, Geruch, Taste, Locked) VALUES
  (10, 'ohne', 'hellbraun-gelblich', 'klar', NULL, 'metallisch', 'N'),
  (12, NULL, NULL, NULL, 'faulig', NULL, NULL),
  (15, NULL, NULL, NULL, NULL, NULL, 'Y');
