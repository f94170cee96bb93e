-- Additions to the export fixture for the Labdüs export: parameter keys (one
-- with a reference temperature, one missing), unit keys, conversions, sample
-- numbers, sample types and devices, water levels with measuring-point
-- heights, a height change, level attributes and analysis methods.

UPDATE AQX_Paramet SET KeyNr = '1234;20', KeyNr2 = 'N-2' WHERE ID = 1;
UPDATE AQX_Paramet SET KeyNr = '2345', KeyNr2 = 'C-2' WHERE ID = 2;
UPDATE AQX_Paramet SET KeyNr = '3000;12,5' WHERE ID = 3;
UPDATE AQX_Paramet SET KeyNr = '5000' WHERE ID = 5;

INSERT INTO AQX_Einheit (Einheit, KeyNr) VALUES
  ('mg/l', '10'),
  ('µg/l', '11'),
  ('°C', '40'),
  ('mmol/l', '12'),
  ('mg/kg', NULL);

INSERT INTO AQX_Umrech (Einheit1, Einheit2, Faktor) VALUES
  ('mg/l', 'µg/l', 1000),
  ('µg/l', 'mg/l', 0.001);

INSERT INTO AQX_SampleType (SampleType, KeyNr) VALUES ('Schöpfprobe', 'S1');
INSERT INTO AQX_Geraete (ProbennahmeGeraet, KeyNr) VALUES ('Unterwasserpumpe', 'P7');

INSERT INTO AQX_AnalyMethods (ID, MethodName) VALUES (1, 'DIN 38405'), (2, 'Hausverfahren');

UPDATE AQX_Proben SET ProbenNr = 'P-2010-0503-01', ProbenArt = 'Schöpfprobe', FoerderGeraet = 'Unterwasserpumpe',
  SampleDescription = 'Probe|trüb', Farbe = 'farblos', Geruch = 'ohne', Locked = 'N' WHERE DatumID = 10;

INSERT INTO AQX_Proben (DatumID, ProbenNr, ProbenArt, FoerderGeraet, Locked) VALUES
  (12, 'P12', 'Mischprobe', NULL, 'N'),
  (14, 'P14', NULL, NULL, 'Y');

UPDATE AQX_Analysen SET Method_ID = 1 WHERE DatumID = 10 AND ParameterID = 1;
UPDATE AQX_Analysen SET Method_ID = 2 WHERE DatumID = 12 AND ParameterID = 4;

INSERT INTO AQX_Analysen (DatumID, ParameterID, Messwert, Einheit, Zusatz, Locked) VALUES
  (12, 3, 9.5, '°C', '4', 'N'),
  (14, 2, 3.5, 'mg/l', '0', 'N');

INSERT INTO AQX_HChange (MesstellenID, DatumAenderung, NeueHoeheMP) VALUES
  (1, '2010-05-20 00:00:00', 13);

INSERT INTO AQX_LevelComments (CommentID, CommentText, KeyNr) VALUES
  (1, 'trocken', '18'),
  (2, 'Notiz', ''),
  (3, 'Pumpe in Betrieb', '05');

INSERT INTO AQX_WStand (ID, MesstellenID, DatumZeit, Wasserstand, BezugMP, Quality) VALUES
  (100, 1, '2010-05-03 08:07:00', 3.456, 'Y', '+'),
  (101, 1, '2010-05-10 12:00:00', 9, 'N', NULL),
  (102, 1, '2010-05-11 12:00:00', 4, 'Y', '-'),
  (103, 1, '2010-05-25 06:30:00', 10, 'N', '+'),
  (104, 1, '2010-06-30 23:59:58', 4.125, 'Y', 'k'),
  (105, 1, '2010-07-01 00:00:00', 4.5, 'Y', '+'),
  (106, 1, '2010-04-30 23:59:59', 4.5, 'Y', '+'),
  (107, 1, '2010-05-12 12:00:00', NULL, 'Y', '+'),
  (108, 1, '2010-05-26 06:00:00', 10.5, 'N', '+'),
  (110, 3, '2010-05-04 00:00:00', 5, 'N', '+'),
  (111, 3, '2010-05-05 00:00:00', 2.25, 'Y', '+');

INSERT INTO AQX_Level_Attributes (LA_Date_ID, LA_Attribute_ID) VALUES
  (100, 3),
  (103, 2),
  (103, 1);
