-- Sampling events, samples and analyses of the NiWaDaB export tests (on top
-- of project.sql), for the range 01.03.2024 to 31.03.2024: a complete
-- sample with values of every kind, a sample all of whose analyses are
-- dropped, samples lacking a laboratory key, a number, a reason key, an
-- address and an object code, an event without sample row, a locked sample,
-- events at the range's edges.
INSERT INTO AQX_MeasDate (ID, MesstellenID, MessDatum, Logger) VALUES
  (10, 1, '2024-03-02 14:05:00', '0'),
  (11, 1, '2024-03-03 10:00:00', '0'),
  (12, 1, '2024-03-04 09:00:00', '0'),
  (13, 1, '2024-03-05 08:00:00', '0'),
  (14, 1, '2024-03-06 08:00:00', '0'),
  (15, 1, '2024-03-31 23:59:59', '0'),
  (16, 1, '2024-04-01 00:00:00', '0'),
  (17, 2, '2024-03-01 00:00:00', '0'),
  (18, 3, '2024-03-02 10:00:00', '0'),
  (19, 1, '2024-03-07 07:30:00', '0'),
  (20, 1, '2024-03-08 07:30:00', '2');
INSERT INTO AQX_Proben (DatumID, ProbenNr, ProbenNehmer, ProbenArt, Reason_ID, Labor, SampleDescription, Locked) VALUES
  (10, 'P-1', 'Meier|Schulz', 'Schöpfprobe', 1, 'LUFA Nord', 'Rohwasser aus Brunnen 1 [OBJ1]', 'N'),
  (11, 'P-2', 'Meier', 'Schöpfprobe', 1, 'LUFA Nord', 'Rohwasser [OBJ1]', 'N'),
  (12, 'P-3', 'Meier', 'Schöpfprobe', 1, 'Labor X', 'Rohwasser [OBJ1]', 'N'),
  (14, 'P-5', 'Meier', 'Schöpfprobe', 1, 'LUFA Nord', 'Rohwasser [OBJ1]', 'Y'),
  (15, 'P-15', 'Meier', 'Schöpfprobe', 1, 'LUFA Nord', 'Rohwasser [OBJ1]', 'N'),
  (16, 'P-16', 'Meier', 'Schöpfprobe', 1, 'LUFA Nord', 'Rohwasser [OBJ1]', 'N'),
  (17, 'P-17', 'Kurz', 'Schöpfprobe', 1, 'LUFA Nord', 'Messstelle [ABCDEFGHI]', 'N'),
  (18, 'P-18', 'Kurz', 'Schöpfprobe', 1, 'LUFA Nord', 'Rohwasser [OBJ1]', 'N'),
  (19, 'P-19', 'Meier', 'Schöpfprobe', 2, 'LUFA Nord', 'Rohwasser [OBJ1]', 'N'),
  (20, 'P-20', 'Meier', 'Schöpfprobe', 1, 'LUFA Nord', 'Rohwasser [OBJ1]', 'N');
INSERT INTO AQX_Analysen (DatumID, ParameterID, Messwert, Einheit, Zusatz, Locked, Method_ID) VALUES
  (10, 1, 12.5, 'mg/l', '0', 'N', NULL),
  (10, 2, -0.05, 'mg/l', '0', 'N', 2),
  (10, 3, -1.5, '°C', '0', 'N', NULL),
  (10, 4, 50, 'µg/l', '0', 'N', NULL),
  (10, 5, 3, 'mmol/l', '0', 'N', NULL),
  (10, 6, 0.1, 'mg/l', '0', 'N', NULL),
  (10, 7, 7.2, '-', '0', NULL, NULL),
  (10, 8, 0, 'mg/l', '1', 'N', NULL),
  (10, 9, 0.3, 'mg/l', '0', 'N', NULL),
  (10, 10, -0.999, 'mg/l', '0', 'N', NULL),
  (10, 11, 0, 'mg/l', '2', 'N', NULL),
  (11, 6, 1, 'mg/l', '0', 'N', NULL),
  (12, 1, 9, 'mg/l', '0', 'N', NULL),
  (13, 1, 5, 'mg/l', '0', 'N', NULL),
  (14, 1, 7, 'mg/l', '0', 'N', NULL),
  (15, 1, 8, 'mg/l', '0', 'N', NULL),
  (15, 2, 4, 'mg/l', '0', 'Y', NULL),
  (16, 1, 6, 'mg/l', '0', 'N', NULL),
  (17, 1, 4, 'mg/l', '0', 'N', NULL),
  (18, 1, 3, 'mg/l', '0', 'N', NULL),
  (19, 1, 2, 'mg/l', '0', 'N', NULL),
  (20, 1, 1, 'mg/l', '0', 'N', NULL);
