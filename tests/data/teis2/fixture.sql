-- The sampling events, analyses and samples of the TEIS 2 export tests, on
-- top of catalog.sql. Valid on SQLite and PostgreSQL.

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
