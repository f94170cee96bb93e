-- The samples the TEIS 3 export tests write: groundwater events of the three
-- wells around the range 2024-03-15 to 2024-03-16, a soil event, samples
-- without or with an unmapped laboratory, a locked sample and a locked
-- analysis, values below the detection limit, to convert, without conversion,
-- special values and texts that need escaping. Run after catalog.sql.
INSERT INTO AQX_MeasDate (ID, MesstellenID, MessDatum, Logger, Depth) VALUES
  (10, 1, '2024-03-15 10:00:00', '0', 0),
  (11, 1, '2024-03-16 00:00:00', '0', 0),
  (12, 1, '2024-03-16 23:59:59', '0', 0),
  (13, 2, '2024-03-16 12:00:00', '0', 0),
  (14, 2, '2024-03-16 13:00:00', '0', 0),
  (15, 2, '2024-03-17 00:00:00', '0', 0),
  (16, 1, '2024-03-15 09:00:00', '2', 0),
  (17, 3, '2024-03-15 08:00:00', '0', 0),
  (18, 1, '2024-03-14 23:59:59', '0', 0);
INSERT INTO AQX_Proben (DatumID, Labor, ProbenNr, SampleDescription, Farbe, Geruch, Truebung, EntnahmeTiefe, Locked) VALUES
  (10, 'Labor Nord', 'P-1', 'A & B <Test> „Süd“ €', 'gelb & klar', 'ohne', NULL, 12.5, 'N'),
  (11, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'N'),
  (12, 'Fremdlabor', NULL, NULL, NULL, NULL, NULL, NULL, 'N'),
  (13, 'Labor Süd', 'P-3', NULL, NULL, NULL, NULL, NULL, 'Y'),
  (14, 'Labor Süd', NULL, NULL, NULL, NULL, 'klar', 0, 'N'),
  (15, 'Labor Süd', NULL, NULL, NULL, NULL, NULL, NULL, 'N'),
  (16, 'Labor Nord', NULL, NULL, NULL, NULL, NULL, NULL, 'N'),
  (17, 'Labor Nord', NULL, NULL, NULL, NULL, NULL, NULL, 'N'),
  (18, 'Labor Nord', NULL, NULL, NULL, NULL, NULL, NULL, 'N');
INSERT INTO AQX_Analysen (DatumID, ParameterID, Messwert, Einheit, Zusatz, Locked, Method_ID) VALUES
  (10, 1, 12.5, 'mg/l', '0', 'N', 1),
  (10, 2, -0.05, 'mg/l', '0', 'N', NULL),
  (10, 3, -1.5, '°C', '0', 'N', NULL),
  (10, 4, 250, 'µg/l', '0', 'N', NULL),
  (10, 5, 3, 'mg/kg', '0', 'N', NULL),
  (10, 6, 1, 'mg/l', '0', 'N', NULL),
  (10, 7, 0, 'mg/l', '1', 'N', NULL),
  (10, 8, 0, 'mg/l', '2', 'N', NULL),
  (10, 9, 7.1, '-', '0', 'N', 2),
  (13, 1, 5, 'mg/l', '0', 'N', NULL),
  (14, 1, 3, 'mg/l', '0', 'Y', NULL),
  (14, 2, 4, 'mg/l', '0', 'N', NULL),
  (15, 1, 6, 'mg/l', '0', 'N', NULL),
  (16, 1, 99, 'mg/kg', '0', 'N', NULL),
  (17, 1, 1, 'mg/l', '0', 'N', NULL),
  (18, 1, 2, 'mg/l', '0', 'N', NULL);
