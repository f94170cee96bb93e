-- Sampling events, samples and analyses of the LfW Bayern export tests (on
-- top of project.sql), for the range 01.03.2024 to 31.03.2024 and the
-- laboratory "Labor Süd": events at the start's midnight and in the last
-- second of the end day, events outside the range and of another medium, a
-- sample without number, samples of another and of no laboratory, a locked
-- sample without laboratory, a locked analysis, values of every kind.
INSERT INTO AQX_MeasDate (ID, MesstellenID, MessDatum, Logger) VALUES
  (10, 1, '2024-03-02 14:05:00', '0'),
  (11, 1, '2024-03-10 08:00:00', '0'),
  (12, 1, '2024-03-12 09:30:00', '0'),
  (13, 1, '2024-03-15 10:00:00', '0'),
  (14, 1, '2024-03-16 11:00:00', '0'),
  (15, 2, '2024-03-31 23:59:59', '0'),
  (16, 2, '2024-04-01 00:00:00', '0'),
  (17, 2, '2024-02-29 23:59:59', '0'),
  (18, 1, '2024-03-05 12:00:00', '2'),
  (19, 2, '2024-03-01 00:00:00', '0'),
  (20, 3, '2024-03-03 10:00:00', '0');
INSERT INTO AQX_Proben (DatumID, ProbenNr, Labor, Locked, Farbe, Truebung, Geruch, Bodensatz, EntnahmeTiefe) VALUES
  (10, 'A-1', 'Labor Süd', 'N', 'farblos', 'klar', 'faulig', 'gering', 12.5),
  (11, NULL, 'Labor Süd', 'N', NULL, NULL, NULL, NULL, 0),
  (12, 'N-1', 'Labor Nord', 'N', NULL, NULL, NULL, NULL, 0),
  (13, 'OL-1', NULL, 'N', NULL, NULL, NULL, NULL, 0),
  (14, 'OL-2', '', 'Y', NULL, NULL, NULL, NULL, 0),
  (15, 'B-1', 'Labor Süd', 'N', NULL, NULL, NULL, NULL, 0),
  (16, 'B-2', 'Labor Süd', 'N', NULL, NULL, NULL, NULL, 0),
  (17, 'B-3', 'Labor Süd', 'N', NULL, NULL, NULL, NULL, 0),
  (18, 'X-1', 'Labor Süd', 'N', NULL, NULL, NULL, NULL, 0),
  (19, 'B-0', 'Labor Süd', 'N', NULL, NULL, NULL, NULL, 0),
  (20, 'C-1', 'Labor Süd', 'N', NULL, NULL, NULL, NULL, 0);
UPDATE AQX_Proben SET Taste = 'salzig' WHERE DatumID = 10;
INSERT INTO AQX_Analysen (DatumID, ParameterID, Messwert, Einheit, Zusatz, Locked) VALUES
  (10, 1, 12.5, 'mg/l', '0', 'N'),
  (10, 2, -0.5, 'mg/l', '0', 'N'),
  (10, 3, -1.5, '°C', '0', 'N'),
  (10, 4, 0.1, 'mg/l', '0', 'N'),
  (10, 5, 0.05, 'mg/l', '0', 'N'),
  (10, 6, 3, 'mg/l', '0', 'N'),
  (10, 7, 7.2, '-', '0', NULL),
  (10, 8, 0, 'mg/l', '1', 'N'),
  (10, 9, 0, 'mg/l', '2', 'N'),
  (11, 1, 10, 'mg/l', '0', 'N'),
  (11, 2, 5, 'mg/l', '0', 'Y'),
  (12, 1, 9, 'mg/l', '0', 'N'),
  (13, 1, 8.25, 'mg/l', '0', 'N'),
  (14, 1, 7, 'mg/l', '0', 'N'),
  (15, 1, 8, 'mg/l', '0', 'N'),
  (16, 1, 6, 'mg/l', '0', 'N'),
  (17, 1, 5, 'mg/l', '0', 'N'),
  (18, 1, 4, 'mg/l', '0', 'N'),
  (19, 7, 6.9, '-', '0', 'N'),
  (20, 1, 3, 'mg/l', '0', 'N');
