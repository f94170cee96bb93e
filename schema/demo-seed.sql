-- Demo data for the project database: catalogs, six wells with height changes,
-- water levels, withdrawal rates, samples and analyses from 2019 to 2023.
-- Valid on SQLite and PostgreSQL. Dates are ISO texts yyyy-mm-dd hh:nn:ss.
-- A value below the detection limit is stored as the negative of the limit.
-- Blocks between --@begin <tag> and --@end <tag> fill columns of newer schema
-- versions and are left out for older ones (see README.md).

INSERT INTO AQX_Einheit (Einheit, KeyNr, UNIT_TYPE) VALUES
  ('mg/l', '1', 1),
  ('µg/l', '2', 1),
  ('mmol/l', '3', 1),
  ('mS/m', '21', 2),
  ('µS/cm', '22', 2),
  ('°C', '31', 3),
  ('-', '0', 0),
  ('m', '41', 4),
  ('m NN', '42', 4),
  ('l/s', '51', 5),
  ('m³/h', '52', 5),
  ('m³', '53', 5),
  ('mval/l', '4', 1),
  ('mg/kg', '61', 6);

INSERT INTO AQX_Umrech (Einheit1, Einheit2, Faktor) VALUES
  ('mg/l', 'mg/l', 1.0),
  ('µg/l', 'µg/l', 1.0),
  ('mg/l', 'µg/l', 1000.0),
  ('µg/l', 'mg/l', 0.001),
  ('mS/m', 'mS/m', 1.0),
  ('µS/cm', 'µS/cm', 1.0),
  ('mS/m', 'µS/cm', 10.0),
  ('µS/cm', 'mS/m', 0.1),
  ('°C', '°C', 1.0),
  ('-', '-', 1.0),
  ('l/s', 'm³/h', 3.6),
  ('m³/h', 'l/s', 0.277778),
  ('mmol/l', 'mmol/l', 1.0);

INSERT INTO AQX_AnalyMethods (ID, MethodName) VALUES
  (1, 'DIN EN ISO 10304-1 (Ionenchromatographie)'),
  (2, 'DIN EN ISO 11885 (ICP-OES)'),
  (3, 'DIN 38404-5 (pH-Wert)'),
  (4, 'DIN EN 27888 (Leitfähigkeit)'),
  (5, 'DIN 38404-4 (Temperatur)'),
  (6, 'DIN 38409-7 (Säurekapazität)');

INSERT INTO AQX_Paramet (ID, ParameterKuerzel, ParameterName, StandardEinheit, StandardUnitSoil, StandardUnitEluat, StandardUnitAir, KeyNr, KeyNr2, ParamType, ParamGroup, ValenceNo, MolMasse, AllowNegative, IsOnsiteParam, DetectLimitWater, DecimalPlaces, IsSumParam) VALUES
  (1, 'NO3', 'Nitrat', 'mg/l', 'mg/kg', 'mg/l', NULL, 'NO3', 'NO3', 14, 'A', 1, 62.004, 'N', 'N', 0.5, 1, 'N'),
  (2, 'Cl', 'Chlorid', 'mg/l', 'mg/kg', 'mg/l', NULL, 'CL', 'Cl', 7, 'A', 1, 35.453, 'N', 'N', 1.0, 1, 'N'),
  (3, 'SO4', 'Sulfat', 'mg/l', 'mg/kg', 'mg/l', NULL, 'SO4', 'SO4', 13, 'A', 2, 96.06, 'N', 'N', 1.0, 1, 'N'),
  (4, 'Ca', 'Calcium', 'mg/l', 'mg/kg', 'mg/l', NULL, 'CA', 'Ca', 6, 'C', 2, 40.078, 'N', 'N', 0.5, 1, 'N'),
  (5, 'Mg', 'Magnesium', 'mg/l', 'mg/kg', 'mg/l', NULL, 'MG', 'Mg', 11, 'C', 2, 24.305, 'N', 'N', 0.5, 2, 'N'),
  (6, 'Na', 'Natrium', 'mg/l', 'mg/kg', 'mg/l', NULL, 'NA', 'Na', 12, 'C', 1, 22.99, 'N', 'N', 0.5, 1, 'N'),
  (7, 'K', 'Kalium', 'mg/l', 'mg/kg', 'mg/l', NULL, 'K', 'K', 10, 'C', 1, 39.098, 'N', 'N', 0.5, 2, 'N'),
  (8, 'HCO3', 'Hydrogencarbonat', 'mg/l', 'mg/kg', 'mg/l', NULL, 'HCO3', 'HCO3', 9, 'A', 1, 61.017, 'N', 'N', 5.0, 0, 'N'),
  (9, 'pH', 'pH-Wert', '-', '-', '-', NULL, 'PH', 'PH-W', 3, NULL, NULL, NULL, 'Y', 'Y', NULL, 2, 'N'),
  (10, 'LF', 'Elektrische Leitfähigkeit (25 °C)', 'µS/cm', 'µS/cm', 'µS/cm', NULL, 'LF', 'LF', 4, NULL, NULL, NULL, 'N', 'Y', NULL, 0, 'N'),
  (11, 'TW', 'Wassertemperatur', '°C', '°C', '°C', NULL, 'TW', 'T-W', 2, NULL, NULL, NULL, 'Y', 'Y', NULL, 1, 'N');

UPDATE AQX_Paramet SET Grenzwert1=50, Grenzwert1Name='TrinkwV' WHERE ID=1;
UPDATE AQX_Paramet SET Grenzwert1=250, Grenzwert1Name='TrinkwV' WHERE ID IN (2, 3);
UPDATE AQX_Paramet SET Grenzwert1=200, Grenzwert1Name='TrinkwV' WHERE ID=6;
UPDATE AQX_Paramet SET Grenzwert1=2790, Grenzwert1Name='TrinkwV' WHERE ID=10;

--@begin v8
UPDATE AQX_Paramet SET StdMethod_ID=1 WHERE ID=1;
UPDATE AQX_Paramet SET StdMethod_ID=1 WHERE ID=2;
UPDATE AQX_Paramet SET StdMethod_ID=1 WHERE ID=3;
UPDATE AQX_Paramet SET StdMethod_ID=2 WHERE ID=4;
UPDATE AQX_Paramet SET StdMethod_ID=2 WHERE ID=5;
UPDATE AQX_Paramet SET StdMethod_ID=2 WHERE ID=6;
UPDATE AQX_Paramet SET StdMethod_ID=2 WHERE ID=7;
UPDATE AQX_Paramet SET StdMethod_ID=6 WHERE ID=8;
UPDATE AQX_Paramet SET StdMethod_ID=3 WHERE ID=9;
UPDATE AQX_Paramet SET StdMethod_ID=4 WHERE ID=10;
UPDATE AQX_Paramet SET StdMethod_ID=5 WHERE ID=11;
--@end v8

INSERT INTO AQX_SampleColor (Color, KeyNr) VALUES
  ('farblos', '1'),
  ('gelblich', '2'),
  ('bräunlich', '3'),
  ('grau', '4');

INSERT INTO AQX_SampleTurbidity (Turbidity, KeyNr) VALUES
  ('klar', '1'),
  ('schwach trüb', '2'),
  ('trüb', '3'),
  ('stark trüb', '4');

INSERT INTO AQX_SampleSmell (Smell, KeyNr) VALUES
  ('ohne', '1'),
  ('erdig', '2'),
  ('nach H2S', '3'),
  ('modrig', '4');

INSERT INTO AQX_SampleSediment (Sediment, KeyNr) VALUES
  ('ohne', '1'),
  ('wenig', '2'),
  ('viel', '3');

INSERT INTO AQX_Taste (Taste, KeyNr) VALUES
  ('ohne', '1'),
  ('salzig', '2'),
  ('metallisch', '3');

INSERT INTO AQX_Geraete (ProbennahmeGeraet, KeyNr) VALUES
  ('Unterwasserpumpe', '1'),
  ('Schöpfer', '2'),
  ('Saugpumpe', '3');

INSERT INTO AQX_Labors (Labor, KeyNr, RelationFile) VALUES
  ('Labor Nordheide GmbH', '101', NULL),
  ('Wasserlabor Weserbergland', '102', NULL),
  ('Eigenlabor Wasserwerk', '900', NULL);

INSERT INTO AQX_SampleType (SampleType, KeyNr) VALUES
  ('Schöpfprobe', '1'),
  ('Pumpprobe', '2'),
  ('Mischprobe', '3');

INSERT INTO AQX_SamplingReasons (ID, Reason, KeyNr) VALUES
  (1, 'Routineüberwachung', '1'),
  (2, 'Sonderuntersuchung', '2'),
  (3, 'Beweissicherung', '3');

INSERT INTO AQX_ValueMarkers (Marker, MarkerText) VALUES
  ('+', 'Wert geprüft'),
  ('?', 'Wert zweifelhaft'),
  ('-', 'Wert ungültig');

INSERT INTO AQX_LevelComments (CommentID, CommentText, KeyNr) VALUES
  (1, 'Messstelle trocken', 'T'),
  (2, 'Messstelle überflutet', 'U'),
  (3, 'Pumpe in Betrieb', 'B'),
  (4, 'Bemerkung ohne Schlüssel', NULL);

INSERT INTO AQX_SampleMaterial (ID, LongName) VALUES
  (1, 'Grundwasser'),
  (2, 'Boden');

INSERT INTO AQX_PROJECTS (ID, Group_ID, Owner_ID, ProjectDescr, ProjectComment) VALUES
  (1, 0, 0, 'Alle Messstellen', 'Projektgruppe'),
  (2, 1, 0, 'Wasserwerk Heideweg', 'Vorfeldmessstellen und Brunnen'),
  (3, 1, 0, 'Deponie Kuhlenberg', 'Grundwasserüberwachung'),
  (4, 1, 2, 'Privat', 'persönliche Auswahl');

INSERT INTO AQX_MSStamm (ID, KennNr, KennNr2, Bezeichnung, Lage, HoeheMP, HoeheOKG, QArt, QEinheit, FilterTop, FilterBottom, DepthReference) VALUES
  (1, 'GWM 101', '4711000101', 'Heideweg Vorfeld Nord', 'Am Heideweg 1, 29614 Soltau', 62.35, 61.8, '0', '0', 8.0, 14.0, 'G'),
  (2, 'GWM 102', '4711000102', 'Heideweg Vorfeld Süd', 'Feldmark südlich Heideweg', 60.12, 59.6, '0', '0', 10.0, 16.0, 'G'),
  (3, 'GWM 201', '4711000201', 'Kuhlenberg Anstrom', 'Deponiezufahrt, Kuhlenberg', 75.4, 74.9, '0', '0', 12.0, 18.0, 'G'),
  (4, 'GWM 202', '4711000202', 'Kuhlenberg Abstrom', 'Wirtschaftsweg am Kuhlenberg', 71.05, 70.55, '0', '0', 9.0, 15.0, 'G'),
  (5, 'BR 1', '4711000901', 'Brunnen 1 Wasserwerk', 'Wasserwerk Heideweg', 58.9, 58.2, '2', '3', 35.0, 55.0, 'G'),
  (6, 'BR 2', '4711000902', 'Brunnen 2 Wasserwerk', 'Wasserwerk Heideweg', 59.3, 58.6, '2', '3', 38.0, 60.0, 'G');

INSERT INTO AQX_Wells_Projects (Well_ID, Project_ID) VALUES
  (1, 2),
  (2, 2),
  (5, 2),
  (6, 2),
  (3, 3),
  (4, 3),
  (1, 4);

INSERT INTO AQX_HChange (MesstellenID, DatumAenderung, NeueHoeheMP, NeueHoeheOKG, FilterBtm) VALUES
  (1, '2015-04-01 00:00:00', 62.1, 61.8, NULL),
  (1, '2021-06-15 00:00:00', 62.35, 61.8, NULL),
  (3, '2020-09-01 00:00:00', 75.4, 74.9, NULL),
  (5, '2018-01-01 00:00:00', 58.9, 58.2, 55.0);

INSERT INTO AQX_WStand (ID, MesstellenID, DatumZeit, Wasserstand, BezugMP, Quality, Person_ID) VALUES
  (1, 1, '2019-01-17 09:44:00', 3.78, 'Y', '+', NULL),
  (2, 1, '2019-04-13 09:59:00', 4.01, 'Y', '+', NULL),
  (3, 1, '2019-07-26 09:03:00', 4.47, 'Y', '+', NULL),
  (4, 1, '2019-10-15 09:19:00', 4.41, 'Y', '+', NULL),
  (5, 1, '2020-01-12 09:46:00', 3.97, 'Y', '+', NULL),
  (6, 1, '2020-04-19 09:19:00', 4.15, 'Y', '+', NULL),
  (7, 1, '2020-07-07 09:02:00', 4.52, 'Y', '+', NULL),
  (8, 1, '2020-10-18 09:23:00', 4.54, 'Y', '+', NULL),
  (9, 1, '2021-01-21 09:06:00', 3.95, 'Y', '+', NULL),
  (10, 1, '2021-04-02 09:49:00', 4.11, 'Y', '+', NULL),
  (11, 1, '2021-07-05 09:42:00', 4.59, 'Y', '+', NULL),
  (12, 1, '2021-10-02 09:15:00', 4.51, 'Y', '+', NULL),
  (13, 1, '2022-01-17 09:07:00', 4.01, 'Y', '+', NULL),
  (14, 1, '2022-04-17 09:53:00', 4.2, 'Y', '+', NULL),
  (15, 1, '2022-07-06 09:34:00', 4.72, 'Y', '+', NULL),
  (16, 1, '2022-10-09 09:06:00', 4.61, 'Y', '+', NULL),
  (17, 1, '2023-01-09 09:14:00', 4.22, 'Y', '+', NULL),
  (18, 1, '2023-04-13 09:36:00', 4.28, 'Y', '+', NULL),
  (19, 1, '2023-07-12 09:13:00', 4.91, 'Y', '+', NULL),
  (20, 1, '2023-10-13 09:12:00', 4.72, 'Y', '+', NULL),
  (21, 2, '2019-01-21 09:52:00', 2.76, 'Y', '+', NULL),
  (22, 2, '2019-04-19 09:13:00', 2.95, 'Y', '+', NULL),
  (23, 2, '2019-07-24 09:49:00', 3.36, 'Y', '+', NULL),
  (24, 2, '2019-10-20 09:21:00', 3.37, 'Y', '+', NULL),
  (25, 2, '2020-01-21 09:43:00', 2.81, 'Y', '+', NULL),
  (26, 2, '2020-04-09 09:35:00', 2.96, 'Y', '+', NULL),
  (27, 2, '2020-07-10 09:39:00', 3.47, 'Y', '?', NULL),
  (28, 2, '2020-10-04 09:52:00', 3.43, 'Y', '+', NULL),
  (29, 2, '2021-01-10 09:50:00', 2.89, 'Y', '+', NULL),
  (30, 2, '2021-04-25 09:02:00', 2.97, 'Y', '+', NULL),
  (31, 2, '2021-07-25 09:13:00', 3.48, 'Y', '+', NULL),
  (32, 2, '2021-10-07 09:37:00', 3.51, 'Y', '+', NULL),
  (33, 2, '2022-01-21 09:43:00', 2.95, 'Y', '+', NULL),
  (34, 2, '2022-04-03 09:59:00', 3.19, 'Y', '+', NULL),
  (35, 2, '2022-07-04 09:35:00', 3.73, 'Y', '+', NULL),
  (36, 2, '2022-10-12 09:50:00', 3.63, 'Y', '+', NULL),
  (37, 2, '2023-01-16 09:27:00', 3.12, 'Y', '+', NULL),
  (38, 2, '2023-04-07 09:43:00', 3.16, 'Y', '+', NULL),
  (39, 2, '2023-07-23 09:42:00', 3.63, 'Y', '+', NULL),
  (40, 2, '2023-10-15 09:53:00', 3.62, 'Y', '+', NULL),
  (41, 3, '2019-01-21 09:58:00', 9.49, 'Y', '+', NULL),
  (42, 3, '2019-04-15 09:05:00', 9.52, 'Y', '+', NULL),
  (43, 3, '2019-07-18 09:29:00', 10.18, 'Y', '+', NULL),
  (44, 3, '2019-10-11 09:49:00', 10.09, 'Y', '+', NULL),
  (45, 3, '2020-01-04 09:36:00', 9.57, 'Y', '+', NULL),
  (46, 3, '2020-04-16 09:25:00', 9.73, 'Y', '+', NULL),
  (47, 3, '2020-07-06 09:14:00', 10.26, 'Y', '+', NULL),
  (48, 3, '2020-10-11 09:47:00', 10.2, 'Y', '+', NULL),
  (49, 3, '2021-01-15 09:23:00', 9.7, 'Y', '+', NULL),
  (50, 3, '2021-04-12 09:03:00', 9.77, 'Y', '+', NULL),
  (51, 3, '2021-07-05 09:44:00', 10.34, 'Y', '+', NULL),
  (52, 3, '2021-10-10 09:37:00', 10.25, 'Y', '+', NULL),
  (53, 3, '2022-01-16 09:58:00', 9.73, 'Y', '+', NULL),
  (54, 3, '2022-04-03 09:40:00', 9.81, 'Y', '+', NULL),
  (55, 3, '2022-07-04 09:29:00', 10.32, 'Y', '+', NULL),
  (56, 3, '2022-10-07 09:09:00', 10.29, 'Y', '+', NULL),
  (57, 3, '2023-01-03 09:25:00', 9.83, 'Y', '+', NULL),
  (58, 3, '2023-04-12 09:37:00', 9.84, 'Y', '+', NULL),
  (59, 3, '2023-07-25 09:00:00', 10.38, 'Y', '+', NULL),
  (60, 3, '2023-10-04 09:25:00', 10.39, 'Y', '+', NULL),
  (61, 4, '2019-01-17 09:09:00', 6.07, 'Y', '+', NULL),
  (62, 4, '2019-04-23 09:32:00', 6.29, 'Y', '+', NULL),
  (63, 4, '2019-07-23 09:50:00', 6.62, 'Y', '+', NULL),
  (64, 4, '2019-10-19 09:39:00', 6.71, 'Y', '+', NULL),
  (65, 4, '2020-01-14 09:22:00', 6.15, 'Y', '+', NULL),
  (66, 4, '2020-04-07 09:49:00', 6.28, 'Y', '+', NULL),
  (67, 4, '2020-07-05 09:11:00', 6.71, 'Y', '+', NULL),
  (68, 4, '2020-10-08 09:08:00', 6.72, 'Y', '+', NULL),
  (69, 4, '2021-01-04 09:18:00', 6.19, 'Y', '-', NULL),
  (70, 4, '2021-04-18 09:50:00', 6.4, 'Y', '+', NULL),
  (71, 4, '2021-07-18 09:19:00', 6.92, 'Y', '+', NULL),
  (72, 4, '2021-10-20 09:54:00', 6.87, 'Y', '+', NULL),
  (73, 4, '2022-01-16 09:27:00', 6.21, 'Y', '+', NULL),
  (74, 4, '2022-04-24 09:08:00', 6.45, 'Y', '+', NULL),
  (75, 4, '2022-07-16 09:48:00', 6.86, 'Y', '+', NULL),
  (76, 4, '2022-10-25 09:24:00', 6.98, 'Y', '+', NULL),
  (77, 4, '2023-01-23 09:11:00', 6.36, 'Y', '+', NULL),
  (78, 4, '2023-04-19 09:23:00', 6.48, 'Y', '+', NULL),
  (79, 4, '2023-07-05 09:18:00', 7.11, 'Y', '+', NULL),
  (80, 4, '2023-10-24 09:35:00', 7.06, 'Y', '+', NULL),
  (81, 5, '2019-01-16 09:28:00', 12.19, 'Y', 'B', NULL),
  (82, 5, '2019-04-07 09:31:00', 12.26, 'Y', 'R', NULL),
  (83, 5, '2019-07-11 09:22:00', 12.88, 'Y', 'B', NULL),
  (84, 5, '2019-10-07 09:19:00', 12.67, 'Y', 'R', NULL),
  (85, 5, '2020-01-08 09:24:00', 12.33, 'Y', 'B', NULL),
  (86, 5, '2020-04-21 09:49:00', 12.44, 'Y', 'R', NULL),
  (87, 5, '2020-07-10 09:56:00', 12.98, 'Y', 'B', NULL),
  (88, 5, '2020-10-04 09:37:00', 12.8, 'Y', 'R', NULL),
  (89, 5, '2021-01-02 09:34:00', 12.22, 'Y', 'B', NULL),
  (90, 5, '2021-04-18 09:35:00', 12.56, 'Y', 'R', NULL),
  (91, 5, '2021-07-08 09:59:00', 12.89, 'Y', 'B', NULL),
  (92, 5, '2021-10-20 09:18:00', 12.99, 'Y', 'R', NULL),
  (93, 5, '2022-01-05 09:58:00', 12.38, 'Y', 'B', NULL),
  (94, 5, '2022-04-09 09:21:00', 12.47, 'Y', 'R', NULL),
  (95, 5, '2022-07-11 09:46:00', 12.99, 'Y', 'B', NULL),
  (96, 5, '2022-10-12 09:39:00', 12.94, 'Y', 'R', NULL),
  (97, 5, '2023-01-14 09:52:00', 12.45, 'Y', 'B', NULL),
  (98, 5, '2023-04-22 09:07:00', 12.6, 'Y', 'R', NULL),
  (99, 5, '2023-07-14 09:38:00', 13.19, 'Y', 'B', NULL),
  (100, 5, '2023-10-10 09:09:00', 13.11, 'Y', 'R', NULL),
  (101, 6, '2019-01-18 09:01:00', 12.83, 'Y', 'B', NULL),
  (102, 6, '2019-04-02 09:51:00', 12.85, 'Y', 'R', NULL),
  (103, 6, '2019-07-06 09:55:00', 13.36, 'Y', 'B', NULL),
  (104, 6, '2019-10-03 09:54:00', 13.43, 'Y', 'R', NULL),
  (105, 6, '2020-01-08 09:32:00', 12.83, 'Y', 'B', NULL),
  (106, 6, '2020-04-26 09:10:00', 12.98, 'Y', 'R', NULL),
  (107, 6, '2020-07-19 09:28:00', 13.51, 'Y', 'B', NULL),
  (108, 6, '2020-10-15 09:16:00', 13.37, 'Y', 'R', NULL),
  (109, 6, '2021-01-20 09:05:00', 12.92, 'Y', 'B', NULL),
  (110, 6, '2021-04-16 09:59:00', 13.12, 'Y', 'R', NULL),
  (111, 6, '2021-07-18 09:53:00', 13.66, 'Y', 'B', NULL),
  (112, 6, '2021-10-05 09:19:00', 13.61, 'Y', 'R', NULL),
  (113, 6, '2022-01-05 09:35:00', 13.04, 'Y', 'B', NULL),
  (114, 6, '2022-04-26 09:27:00', 13.18, 'Y', 'R', NULL),
  (115, 6, '2022-07-24 09:48:00', 13.68, 'Y', 'B', NULL),
  (116, 6, '2022-10-15 09:23:00', 13.62, 'Y', 'R', NULL),
  (117, 6, '2023-01-21 09:06:00', 13.17, 'Y', 'B', NULL),
  (118, 6, '2023-04-19 09:09:00', 13.25, 'Y', 'R', NULL),
  (119, 6, '2023-07-16 09:34:00', 13.81, 'Y', 'B', NULL),
  (120, 6, '2023-10-22 09:55:00', 13.75, 'Y', 'R', NULL),
  (121, 3, '2022-07-14 00:00:00', NULL, 'Y', '+', NULL);

INSERT INTO AQX_Level_Attributes (LA_Date_ID, LA_Attribute_ID) VALUES
  (121, 1),
  (1, 4);

INSERT INTO AQX_Rates (MesstellenID, Datum1, Datum2, QWert) VALUES
  (5, '2022-01-01 00:00:00', '2022-02-01 00:00:00', 39.1),
  (5, '2022-02-01 00:00:00', '2022-03-01 00:00:00', 41.1),
  (5, '2022-03-01 00:00:00', '2022-04-01 00:00:00', 42.8),
  (5, '2022-04-01 00:00:00', '2022-05-01 00:00:00', 43.7),
  (5, '2022-05-01 00:00:00', '2022-06-01 00:00:00', 40.7),
  (5, '2022-06-01 00:00:00', '2022-07-01 00:00:00', 42.3),
  (5, '2022-07-01 00:00:00', '2022-08-01 00:00:00', 43.4),
  (5, '2022-08-01 00:00:00', '2022-09-01 00:00:00', 40.8),
  (5, '2022-09-01 00:00:00', '2022-10-01 00:00:00', 42.2),
  (5, '2022-10-01 00:00:00', '2022-11-01 00:00:00', 38.9),
  (5, '2022-11-01 00:00:00', '2022-12-01 00:00:00', 39.4),
  (5, '2022-12-01 00:00:00', '2023-01-01 00:00:00', 44.9),
  (6, '2022-01-01 00:00:00', '2022-02-01 00:00:00', 34.1),
  (6, '2022-02-01 00:00:00', '2022-03-01 00:00:00', 35.6),
  (6, '2022-03-01 00:00:00', '2022-04-01 00:00:00', 36.0),
  (6, '2022-04-01 00:00:00', '2022-05-01 00:00:00', 35.5),
  (6, '2022-05-01 00:00:00', '2022-06-01 00:00:00', 38.1),
  (6, '2022-06-01 00:00:00', '2022-07-01 00:00:00', 39.2),
  (6, '2022-07-01 00:00:00', '2022-08-01 00:00:00', 33.5),
  (6, '2022-08-01 00:00:00', '2022-09-01 00:00:00', 35.5),
  (6, '2022-09-01 00:00:00', '2022-10-01 00:00:00', 35.2),
  (6, '2022-10-01 00:00:00', '2022-11-01 00:00:00', 34.8),
  (6, '2022-11-01 00:00:00', '2022-12-01 00:00:00', 35.0),
  (6, '2022-12-01 00:00:00', '2023-01-01 00:00:00', 36.1);

INSERT INTO AQX_Rainfall (Well_ID, Date1, Date2, Rainfall) VALUES
  (5, '2022-06-01 00:00:00', '2022-07-01 00:00:00', 61.4),
  (5, '2022-07-01 00:00:00', '2022-08-01 00:00:00', 48.2);

INSERT INTO AQX_MeasDate (ID, MesstellenID, MessDatum, Logger, ProgID, Depth) VALUES
  (1, 1, '2019-09-06 08:45:00', '0', 0, 0.0),
  (2, 1, '2021-10-20 13:45:00', '0', 0, 0.0),
  (3, 1, '2023-03-06 12:45:00', '0', 0, 0.0),
  (4, 2, '2020-09-11 08:30:00', '0', 0, 0.0),
  (5, 2, '2022-04-04 08:15:00', '0', 0, 0.0),
  (6, 2, '2023-09-04 12:45:00', '0', 0, 0.0),
  (7, 3, '2019-10-13 11:15:00', '0', 0, 0.0),
  (8, 3, '2021-04-24 13:45:00', '0', 0, 0.0),
  (9, 3, '2023-09-15 09:15:00', '0', 0, 0.0),
  (10, 4, '2020-09-08 11:45:00', '0', 0, 0.0),
  (11, 4, '2022-09-11 08:45:00', '0', 0, 0.0),
  (12, 4, '2023-10-21 12:45:00', '0', 0, 0.0),
  (13, 5, '2019-10-06 13:00:00', '0', 0, 0.0),
  (14, 5, '2021-04-06 14:30:00', '0', 0, 0.0),
  (15, 5, '2023-09-18 08:00:00', '0', 0, 0.0),
  (16, 6, '2020-03-15 10:30:00', '0', 0, 0.0),
  (17, 6, '2022-10-23 08:45:00', '0', 0, 0.0),
  (18, 6, '2023-03-15 13:30:00', '0', 0, 0.0);

INSERT INTO AQX_Proben (DatumID, UProgramm, ProgrammEingegeben, EntnahmeTiefe, EntnahmeTiefeBis, ProbenNr, ProbenNehmer, Labor, Reason_ID, ProbenArt, FoerderGeraet, FoerderRate, FoerderDauer, Farbe, Truebung, Geruch, Bodensatz, Taste, Wetter, SampleDescription) VALUES
  (1, NULL, 'N', NULL, NULL, '2019/001', 'M. Brandt', 'Labor Nordheide GmbH', 1, 'Pumpprobe', 'Unterwasserpumpe', '2,5 l/s', '30 min', 'farblos', 'klar', 'ohne', 'ohne', NULL, 'sonnig', NULL),
  (2, NULL, 'N', NULL, NULL, '2021/002', 'M. Brandt', 'Labor Nordheide GmbH', 1, 'Pumpprobe', 'Unterwasserpumpe', '2,5 l/s', '30 min', 'farblos', 'klar', 'ohne', 'ohne', NULL, 'sonnig', NULL),
  (3, NULL, 'N', NULL, NULL, '2023/003', 'M. Brandt', 'Labor Nordheide GmbH', 1, 'Pumpprobe', 'Unterwasserpumpe', '2,5 l/s', '30 min', 'farblos', 'klar', 'ohne', 'ohne', NULL, 'sonnig', NULL),
  (4, NULL, 'N', NULL, NULL, '2020/004', 'M. Brandt', 'Labor Nordheide GmbH', 2, 'Pumpprobe', 'Unterwasserpumpe', '2,5 l/s', '30 min', 'farblos', 'klar', 'ohne', 'ohne', NULL, 'sonnig', NULL),
  (5, NULL, 'N', NULL, NULL, '2022/005', 'M. Brandt', 'Labor Nordheide GmbH', 1, 'Pumpprobe', 'Unterwasserpumpe', '2,5 l/s', '30 min', 'farblos', 'klar', 'ohne', 'ohne', NULL, 'sonnig', NULL),
  (6, NULL, 'N', NULL, NULL, '2023/006', 'M. Brandt', 'Labor Nordheide GmbH', 1, 'Pumpprobe', 'Unterwasserpumpe', '2,5 l/s', '30 min', 'farblos', 'klar', 'ohne', 'ohne', NULL, 'sonnig', NULL),
  (7, NULL, 'N', NULL, NULL, '2019/007', 'M. Brandt', 'Labor Nordheide GmbH', 1, 'Pumpprobe', 'Unterwasserpumpe', '2,5 l/s', '30 min', 'farblos', 'klar', 'ohne', 'ohne', NULL, 'sonnig', NULL),
  (8, NULL, 'N', NULL, NULL, '2021/008', 'M. Brandt', 'Labor Nordheide GmbH', 2, 'Pumpprobe', 'Unterwasserpumpe', '2,5 l/s', '30 min', 'farblos', 'klar', 'ohne', 'ohne', NULL, 'sonnig', NULL),
  (9, NULL, 'N', NULL, NULL, '2023/009', 'M. Brandt', 'Labor Nordheide GmbH', 1, 'Pumpprobe', 'Unterwasserpumpe', '2,5 l/s', '30 min', 'farblos', 'klar', 'ohne', 'ohne', NULL, 'sonnig', NULL),
  (10, NULL, 'N', NULL, NULL, '2020/010', 'M. Brandt', 'Labor Nordheide GmbH', 1, 'Pumpprobe', 'Unterwasserpumpe', '2,5 l/s', '30 min', 'farblos', 'klar', 'ohne', 'ohne', NULL, 'sonnig', NULL),
  (11, NULL, 'N', NULL, NULL, '2022/011', 'M. Brandt', 'Labor Nordheide GmbH', 1, 'Pumpprobe', 'Unterwasserpumpe', '2,5 l/s', '30 min', 'farblos', 'klar', 'ohne', 'ohne', NULL, 'sonnig', NULL),
  (12, NULL, 'N', NULL, NULL, '2023/012', 'M. Brandt', 'Labor Nordheide GmbH', 2, 'Pumpprobe', 'Unterwasserpumpe', '2,5 l/s', '30 min', 'farblos', 'klar', 'ohne', 'ohne', NULL, 'sonnig', NULL),
  (13, NULL, 'N', NULL, NULL, '2019/013', 'K. Lüders', 'Eigenlabor Wasserwerk', 1, 'Pumpprobe', 'Unterwasserpumpe', '2,5 l/s', '30 min', 'farblos', 'klar', 'ohne', 'ohne', NULL, 'sonnig', NULL),
  (14, NULL, 'N', NULL, NULL, '2021/014', 'K. Lüders', 'Eigenlabor Wasserwerk', 1, 'Pumpprobe', 'Unterwasserpumpe', '2,5 l/s', '30 min', 'farblos', 'klar', 'ohne', 'ohne', NULL, 'sonnig', NULL),
  (15, NULL, 'N', NULL, NULL, '2023/015', 'K. Lüders', 'Eigenlabor Wasserwerk', 1, 'Pumpprobe', 'Unterwasserpumpe', '2,5 l/s', '30 min', 'farblos', 'klar', 'ohne', 'ohne', NULL, 'sonnig', NULL),
  (16, NULL, 'N', NULL, NULL, '2020/016', 'K. Lüders', 'Eigenlabor Wasserwerk', 2, 'Pumpprobe', 'Unterwasserpumpe', '2,5 l/s', '30 min', 'farblos', 'klar', 'ohne', 'ohne', NULL, 'sonnig', NULL),
  (17, NULL, 'N', NULL, NULL, '2022/017', 'K. Lüders', 'Eigenlabor Wasserwerk', 1, 'Pumpprobe', 'Unterwasserpumpe', '2,5 l/s', '30 min', 'farblos', 'klar', 'ohne', 'ohne', NULL, 'sonnig', NULL),
  (18, NULL, 'N', NULL, NULL, '2023/018', 'K. Lüders', 'Eigenlabor Wasserwerk', 1, 'Pumpprobe', 'Unterwasserpumpe', '2,5 l/s', '30 min', 'farblos', 'klar', 'ohne', 'ohne', NULL, 'sonnig', NULL);

INSERT INTO AQX_Analysen (DatumID, ParameterID, Messwert, Einheit, Zusatz) VALUES
  (1, 1, 36.6, 'mg/l', '0'),
  (1, 2, 33.5, 'mg/l', '0'),
  (1, 3, 55.3, 'mg/l', '0'),
  (1, 4, 56.1, 'mg/l', '0'),
  (1, 5, 7.6, 'mg/l', '0'),
  (1, 6, 18.6, 'mg/l', '0'),
  (1, 7, 3.0, 'mg/l', '0'),
  (1, 8, 149.0, 'mg/l', '0'),
  (1, 9, 7.03, '-', '0'),
  (1, 10, 494.0, 'µS/cm', '0'),
  (1, 11, 10.4, '°C', '0'),
  (2, 1, 39.2, 'mg/l', '0'),
  (2, 2, 29.3, 'mg/l', '0'),
  (2, 3, 51.9, 'mg/l', '0'),
  (2, 4, 57.0, 'mg/l', '0'),
  (2, 5, 7.6, 'mg/l', '0'),
  (2, 6, 16.7, 'mg/l', '0'),
  (2, 7, 3.3, 'mg/l', '0'),
  (2, 8, 134.0, 'mg/l', '0'),
  (2, 9, 7.2, '-', '0'),
  (2, 10, 499.0, 'µS/cm', '0'),
  (2, 11, 10.7, '°C', '0'),
  (3, 1, 36.9, 'mg/l', '0'),
  (3, 2, 34.9, 'mg/l', '0'),
  (3, 3, 58.8, 'mg/l', '0'),
  (3, 4, 57.9, 'mg/l', '0'),
  (3, 5, 7.6, 'mg/l', '0'),
  (3, 6, 19.3, 'mg/l', '0'),
  (3, 7, 3.3, 'mg/l', '0'),
  (3, 8, 131.0, 'mg/l', '0'),
  (3, 9, 7.03, '-', '0'),
  (3, 10, 522.0, 'µS/cm', '0'),
  (3, 11, 11.0, '°C', '0'),
  (4, 1, 52.8, 'mg/l', '0'),
  (4, 2, 45.0, 'mg/l', '0'),
  (4, 3, 69.0, 'mg/l', '0'),
  (4, 4, 79.5, 'mg/l', '0'),
  (4, 5, 8.7, 'mg/l', '0'),
  (4, 6, 23.6, 'mg/l', '0'),
  (4, 7, 4.5, 'mg/l', '0'),
  (4, 8, 156.0, 'mg/l', '0'),
  (4, 9, 6.77, '-', '0'),
  (4, 10, 595.0, 'µS/cm', '0'),
  (4, 11, 10.7, '°C', '0'),
  (5, 1, 55.4, 'mg/l', '0'),
  (5, 2, 42.0, 'mg/l', '0'),
  (5, 3, 73.1, 'mg/l', '0'),
  (5, 4, 80.2, 'mg/l', '0'),
  (5, 5, 9.0, 'mg/l', '0'),
  (5, 6, 20.7, 'mg/l', '0'),
  (5, 7, 5.2, 'mg/l', '0'),
  (5, 8, 150.0, 'mg/l', '0'),
  (5, 9, 6.84, '-', '0'),
  (5, 10, 623.0, 'µS/cm', '0'),
  (5, 11, 10.5, '°C', '0'),
  (6, 1, 48.9, 'mg/l', '0'),
  (6, 2, 36.9, 'mg/l', '0'),
  (6, 3, 66.6, 'mg/l', '0'),
  (6, 4, 76.9, 'mg/l', '0'),
  (6, 5, 8.4, 'mg/l', '0'),
  (6, 6, 20.5, 'mg/l', '0'),
  (6, 7, 4.7, 'mg/l', '0'),
  (6, 8, 157.0, 'mg/l', '0'),
  (6, 9, 7.0, '-', '0'),
  (6, 10, 615.0, 'µS/cm', '0'),
  (6, 11, 11.8, '°C', '0'),
  (7, 1, 11.7, 'mg/l', '0'),
  (7, 2, 27.5, 'mg/l', '0'),
  (7, 3, 37.2, 'mg/l', '0'),
  (7, 4, 51.8, 'mg/l', '0'),
  (7, 5, 6.3, 'mg/l', '0'),
  (7, 6, 14.5, 'mg/l', '0'),
  (7, 7, 2.3, 'mg/l', '0'),
  (7, 8, 113.0, 'mg/l', '0'),
  (7, 9, 7.19, '-', '0'),
  (7, 10, 424.0, 'µS/cm', '0'),
  (7, 11, 9.4, '°C', '0'),
  (8, 1, 11.1, 'mg/l', '0'),
  (8, 2, 23.5, 'mg/l', '0'),
  (8, 3, 43.4, 'mg/l', '0'),
  (8, 4, 49.5, 'mg/l', '0'),
  (8, 5, 6.0, 'mg/l', '0'),
  (8, 6, 15.4, 'mg/l', '0'),
  (8, 7, 2.2, 'mg/l', '0'),
  (8, 8, 121.0, 'mg/l', '0'),
  (8, 9, 7.26, '-', '0'),
  (8, 10, 438.0, 'µS/cm', '0'),
  (8, 11, 10.4, '°C', '0'),
  (9, 1, 11.6, 'mg/l', '0'),
  (9, 2, 24.0, 'mg/l', '0'),
  (9, 3, 38.7, 'mg/l', '0'),
  (9, 4, 49.5, 'mg/l', '0'),
  (9, 5, 6.3, 'mg/l', '0'),
  (9, 6, 13.9, 'mg/l', '0'),
  (9, 7, 2.1, 'mg/l', '0'),
  (9, 8, 116.0, 'mg/l', '0'),
  (9, 9, 7.17, '-', '0'),
  (9, 10, 446.0, 'µS/cm', '0'),
  (9, 11, 9.2, '°C', '0'),
  (10, 1, -0.5, 'mg/l', '0'),
  (10, 2, 195.9, 'mg/l', '0'),
  (10, 3, 175.6, 'mg/l', '0'),
  (10, 4, 102.1, 'mg/l', '0'),
  (10, 5, 13.5, 'mg/l', '0'),
  (10, 6, 94.7, 'mg/l', '0'),
  (10, 7, 18.5, 'mg/l', '0'),
  (10, 8, 420.0, 'mg/l', '0'),
  (10, 9, 6.81, '-', '0'),
  (10, 10, 1404.0, 'µS/cm', '0'),
  (10, 11, 11.5, '°C', '0'),
  (11, 1, -0.5, 'mg/l', '0'),
  (11, 2, 180.7, 'mg/l', '0'),
  (11, 3, 164.3, 'mg/l', '0'),
  (11, 4, 106.3, 'mg/l', '0'),
  (11, 5, 14.4, 'mg/l', '0'),
  (11, 6, 88.2, 'mg/l', '0'),
  (11, 7, 16.6, 'mg/l', '0'),
  (11, 8, 422.0, 'mg/l', '0'),
  (11, 9, 6.86, '-', '0'),
  (11, 10, 1431.0, 'µS/cm', '0'),
  (11, 11, 10.6, '°C', '0'),
  (12, 1, -0.5, 'mg/l', '0'),
  (12, 2, 173.8, 'mg/l', '0'),
  (12, 3, 175.0, 'mg/l', '0'),
  (12, 4, 118.0, 'mg/l', '0'),
  (12, 5, 14.9, 'mg/l', '0'),
  (12, 6, 94.8, 'mg/l', '0'),
  (12, 7, 19.0, 'mg/l', '0'),
  (12, 8, 420.0, 'mg/l', '0'),
  (12, 9, 6.71, '-', '0'),
  (12, 10, 1322.0, 'µS/cm', '0'),
  (12, 11, 12.5, '°C', '0'),
  (13, 1, -0.5, 'mg/l', '0'),
  (13, 2, 23.5, 'mg/l', '0'),
  (13, 3, 33.2, 'mg/l', '0'),
  (13, 4, 50.9, 'mg/l', '0'),
  (13, 5, 5.8, 'mg/l', '0'),
  (13, 6, 12.6, 'mg/l', '0'),
  (13, 7, 1.82, 'mg/l', '0'),
  (13, 8, 180.0, 'mg/l', '0'),
  (13, 9, 7.54, '-', '0'),
  (13, 10, 424.0, 'µS/cm', '0'),
  (13, 11, 10.4, '°C', '0'),
  (14, 1, -0.5, 'mg/l', '0'),
  (14, 2, 21.1, 'mg/l', '0'),
  (14, 3, 32.6, 'mg/l', '0'),
  (14, 4, 57.4, 'mg/l', '0'),
  (14, 5, 5.6, 'mg/l', '0'),
  (14, 6, 13.1, 'mg/l', '0'),
  (14, 7, 1.74, 'mg/l', '0'),
  (14, 8, 187.0, 'mg/l', '0'),
  (14, 9, 7.54, '-', '0'),
  (14, 10, 415.0, 'µS/cm', '0'),
  (14, 11, 10.7, '°C', '0'),
  (15, 1, -0.5, 'mg/l', '0'),
  (15, 2, 21.8, 'mg/l', '0'),
  (15, 3, 35.4, 'mg/l', '0'),
  (15, 4, 50.3, 'mg/l', '0'),
  (15, 5, 5.5, 'mg/l', '0'),
  (15, 6, 10.9, 'mg/l', '0'),
  (15, 7, 1.81, 'mg/l', '0'),
  (15, 8, 167.0, 'mg/l', '0'),
  (15, 9, 7.65, '-', '0'),
  (15, 10, 396.0, 'µS/cm', '0'),
  (15, 11, 9.5, '°C', '0'),
  (16, 1, 3.4, 'mg/l', '0'),
  (16, 2, 26.3, 'mg/l', '0'),
  (16, 3, 40.2, 'mg/l', '0'),
  (16, 4, 53.6, 'mg/l', '0'),
  (16, 5, 5.8, 'mg/l', '0'),
  (16, 6, 13.6, 'mg/l', '0'),
  (16, 7, 1.8, 'mg/l', '0'),
  (16, 8, 184.0, 'mg/l', '0'),
  (16, 9, 7.42, '-', '0'),
  (16, 10, 415.0, 'µS/cm', '0'),
  (16, 11, 10.9, '°C', '0'),
  (17, 1, 3.7, 'mg/l', '0'),
  (17, 2, 23.9, 'mg/l', '0'),
  (17, 3, 38.3, 'mg/l', '0'),
  (17, 4, 58.7, 'mg/l', '0'),
  (17, 5, 6.2, 'mg/l', '0'),
  (17, 6, 12.7, 'mg/l', '0'),
  (17, 7, 2.2, 'mg/l', '0'),
  (17, 8, 172.0, 'mg/l', '0'),
  (17, 9, 7.26, '-', '0'),
  (17, 10, 428.0, 'µS/cm', '0'),
  (17, 11, 9.7, '°C', '0'),
  (18, 1, 3.4, 'mg/l', '0'),
  (18, 2, 22.3, 'mg/l', '0'),
  (18, 3, 35.8, 'mg/l', '0'),
  (18, 4, 57.7, 'mg/l', '0'),
  (18, 5, 5.5, 'mg/l', '0'),
  (18, 6, 13.6, 'mg/l', '0'),
  (18, 7, 0.0, 'mg/l', '1'),
  (18, 8, 187.0, 'mg/l', '0'),
  (18, 9, 7.35, '-', '0'),
  (18, 10, 454.0, 'µS/cm', '0'),
  (18, 11, 9.4, '°C', '0');

INSERT INTO AQX_Memos (Well_ID, Date_ID, MemoType, CommentText) VALUES
  (4, 11, 11, 'Probe nach Starkregen entnommen
Werte unter Vorbehalt');

UPDATE AQX_MSStamm SET LetzteBeprobung=(SELECT MAX(MessDatum) FROM AQX_MeasDate WHERE MesstellenID=AQX_MSStamm.ID);
UPDATE AQX_MSStamm SET LetzteMessung=(SELECT MAX(DatumZeit) FROM AQX_WStand WHERE MesstellenID=AQX_MSStamm.ID);

--@begin v7
UPDATE AQX_Proben SET Locked='N';
UPDATE AQX_Analysen SET Locked='N';
UPDATE AQX_Proben SET Locked='Y' WHERE DatumID=11;
UPDATE AQX_Analysen SET Locked='Y' WHERE DatumID=11;
--@end v7

--@begin v8
UPDATE AQX_MeasDate SET Marker='+';
UPDATE AQX_Proben SET UserField1='Vorfeld' WHERE DatumID IN (SELECT M.ID FROM AQX_MeasDate M WHERE M.MesstellenID IN (1, 2));
UPDATE AQX_Analysen SET Method_ID=(SELECT P.StdMethod_ID FROM AQX_Paramet P WHERE P.ID=AQX_Analysen.ParameterID);
UPDATE AQX_Analysen SET DetectLimit=0.5 WHERE ParameterID=1;
--@end v8

--@begin upgrade
UPDATE AQX_MeasDate SET DepthRange=0;
--@end upgrade
