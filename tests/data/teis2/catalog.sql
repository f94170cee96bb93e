-- The catalogs of the TEIS 2 export and import tests: wells, units,
-- conversions and parameters. Valid on SQLite and PostgreSQL.
-- Well 1 has ten-character keys in every column; wells 2 and 3 have a first
-- number of nine and of eleven characters. The parameters' first external
-- keys (KeyNr) are the TEIS codes of schema/importexport.sql, except for
-- "XYZ" (no such code) and an empty one.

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

INSERT INTO AQX_Paramet (ID, ParameterKuerzel, ParameterName, KeyNr, KeyNr2, AllowNegative, StdMethod_ID, StandardEinheit) VALUES
  (1, 'NO3', 'Nitrat', 'NO3', 'N-03', 'N', 7, 'mg/l'),
  (2, 'Cl', 'Chlorid', 'CL', 'C-01', 'N', NULL, 'mg/l'),
  (3, 'LF', 'Leitfähigkeit', 'LF', 'L-01', 'N', NULL, 'mS/m'),
  (4, 'pH', 'pH-Wert', 'PH', 'P-01', 'J', NULL, '-'),
  (5, 'Fe', 'Eisen', 'FE', 'F-01', 'N', NULL, 'mg/l'),
  (6, 'SO4', 'Sulfat', 'SO4', 'S-01', 'N', NULL, 'mg/l'),
  (7, 'XY', 'Unbekannt', 'XYZ', 'X-01', 'N', NULL, 'mg/l'),
  (8, 'T', 'Temperatur', '', 'T-01', 'J', NULL, '°C'),
  (9, 'Mn', 'Mangan', 'MN', 'M-01', 'N', NULL, 'µg/l'),
  (10, 'NH4', 'Ammonium', 'NH4', 'A-01', 'N', NULL, 'mg/l'),
  (11, 'Ca', 'Calcium', 'CA', 'K-01', 'N', NULL, 'mg/l'),
  (12, 'K', 'Kalium', 'K', 'K-02', 'N', NULL, 'mg/l'),
  (13, 'HCO3', 'Hydrogencarbonat', 'HCO3', 'H-01', 'N', NULL, 'mg/l');
