-- A small project for the full sample workbooks: two wells with samples,
-- analyses (ions for the equivalent columns, a value below the detection
-- limit, a special value, a value in another unit), ion ratios, water levels,
-- level statistics, rates and to-do entries. Valid on SQLite and PostgreSQL.

INSERT INTO AQX_MSStamm (ID, KennNr, KennNr2, Bezeichnung, AbsMaxLevel_SL, AvMaxLevel_SL, AbsMinLevel_SL, AvMinLevel_SL, AvMeanLevel_SL) VALUES
  (1, 'GW-1', 'K2-1', 'Brunnen Nord', 45.5, 44.25, 40.125, 41, 42.75),
  (2, 'GW-2', 'K2-2', 'Pegel Süd', NULL, NULL, NULL, NULL, NULL);

INSERT INTO AQX_Einheit (Einheit) VALUES ('mg/l'), ('µg/l'), ('°C');

INSERT INTO AQX_Umrech (Einheit1, Einheit2, Faktor) VALUES ('µg/l', 'mg/l', 0.001);

INSERT INTO AQX_Paramet (ID, ParameterKuerzel, ParameterName, StandardEinheit, ParamGroup, ValenceNo, MolMasse, AllowNegative, DecimalPlaces) VALUES
  (1, 'NO3', 'Nitrat', 'mg/l', 'A', 1, 62.0049, 'N', 2),
  (2, 'Ca', 'Calcium', 'mg/l', 'C', 2, 40.078, 'N', 2),
  (3, 'T', 'Temperatur', '°C', NULL, 0, 0, 'Y', 1),
  (4, 'Fe', 'Eisen', 'mg/l', 'X', 2, 55.845, 'N', 2),
  (5, 'Mn', 'Mangan', 'mg/l', NULL, 2, 54.938, 'N', NULL);

INSERT INTO AQX_SamplingReasons (ID, Reason) VALUES (1, 'Routinemessung'), (2, 'Sonderprobe');

INSERT INTO AQX_Labors (Labor, RelationFile) VALUES ('Labor Nord', ''), ('Labor Süd', '');

INSERT INTO AQX_MeasDate (ID, MesstellenID, MessDatum, Logger, DepthRange) VALUES
  (10, 1, '2020-03-02 10:00:00', '0', 10),
  (11, 1, '2020-09-01 09:30:00', '0', 0),
  (20, 2, '2020-04-15 08:00:00', '0', NULL),
  (21, 2, '2020-05-15 08:00:00', '2', NULL);

INSERT INTO AQX_Proben (DatumID, ProbenNr, ProbenNehmer, Labor, Reason_ID, EntnahmeTiefe, EntnahmeTiefeBis, LevelBefore, SumCationsCeq, SumAnionsCeq) VALUES
  (10, 'P-10', 'Meier', 'Labor Nord', 1, 2, 4.5, 12.25, 2.5, 2.5),
  (11, 'P-11', 'Meier', 'Labor Süd', 2, 3, 0, NULL, NULL, NULL),
  (20, 'P-20', 'Schulz', 'Labor Nord', NULL, 0, 0, NULL, 1, 1),
  (21, 'P-21', 'Schulz', 'Labor Nord', NULL, 0, 0, NULL, NULL, NULL);

INSERT INTO AQX_Memos (Well_ID, Date_ID, MemoType, CommentText) VALUES
  (1, 10, 11, 'Probe leicht trüb'),
  (1, 10, 3, 'anderer Vermerk');

INSERT INTO AQX_Analysen (DatumID, ParameterID, Messwert, Einheit, Zusatz, Locked) VALUES
  (10, 1, 31.0, 'mg/l', '0', 'N'),
  (10, 2, 40.078, 'mg/l', '0', 'N'),
  (10, 3, -1.5, '°C', '0', 'N'),
  (10, 4, -0.05, 'mg/l', '0', 'N'),
  (10, 5, -0.0123, 'mg/l', '0', 'N'),
  (11, 1, 500, 'µg/l', '0', 'N'),
  (11, 4, 0, 'mg/l', '1', 'N'),
  (11, 2, 12, 'mg/l', '0', 'Y'),
  (20, 2, 20.039, 'mg/l', '0', 'N'),
  (21, 1, 99, 'mg/kg', '0', 'N');

INSERT INTO AQX_IonRatios (Date_ID, Done, Mg_Ca, Na_Mg, NaK_Cl, Cl_SO4, Cl_Na, CaMg_NaK, Na_K, Cl_Br, HCO3_ClSO4, K_Ca) VALUES
  (10, 'Y', 0.456789, 1.005, 2.5, 0.333333, 1.16, 3.14159, 10.999, 250.5, 1.5, 0.05),
  (11, 'Y', 0.5, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (20, 'Y', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10),
  (21, 'N', 1, 1, 1, 1, 1, 1, 1, 1, 1, 1);

INSERT INTO AQX_WStand (ID, MesstellenID, DatumZeit, Wasserstand, Quality, Level_SL, LoggedDepth, DataType) VALUES
  (100, 1, '2020-03-02 10:05:00', 3.5, '+', 42.12345, 3.5, 0),
  (101, 1, '2020-03-02 09:58:00', 3.6, '+', 42.5, 3.6, 0),
  (102, 1, '2020-04-01 12:00:00', NULL, '-', -999, NULL, -101),
  (103, 1, '2020-05-01 12:00:00', 3.25, '+', 12.34567, NULL, 1),
  (104, 2, '2021-06-02 09:00:00', 5, '+', 30, 5, 0),
  (105, 2, '2021-07-03 10:00:00', 5.5, '+', 29.5, 5.5, -100);

INSERT INTO AQX_LevelStatistic (Well_ID, StatYear, MaxLevel_SL, MinLevel_SL, AvLevel_SL) VALUES
  (1, 2018, 46, 40, 43),
  (1, 2019, 45.5, 40.125, 42.5),
  (1, 2020, 44, 41, 42.25),
  (2, 2020, 31, 29, 30);

INSERT INTO AQX_Rates (MesstellenID, Datum1, Datum2, QWert, OpHours, CurrentReading, CommentText) VALUES
  (1, '2020-01-01 00:00:00', '2020-01-31 00:00:00', 1250.5, 400, 10250, 'Zähler getauscht'),
  (1, '2020-02-01 00:00:00', NULL, 980, NULL, NULL, NULL),
  (2, '2020-01-01 00:00:00', '2020-12-31 00:00:00', 15000, 3000, NULL, '');

INSERT INTO AQX_ToDoCategories (ID, CategoryName) VALUES (1, 'Wartung'), (2, 'Probenahme');

INSERT INTO AQR_Persons (Person_ID, Person_Name) VALUES (7, 'Meier'), (8, 'Schulz');

INSERT INTO AQX_WellToDoList (Well_ID, CreateDate, DoneDate, ToDoUntil, Category_ID, Description, User_ID, DoneUser_ID, DoneComment) VALUES
  (2, '2021-06-01 10:00:00', NULL, '2021-06-30 00:00:00', 1, 'Deckel erneuern', 7, NULL, NULL),
  (2, '2021-07-01 10:00:00', '2021-07-05 00:00:00', NULL, 2, 'Beprobung nachholen', 8, 7, 'erledigt'),
  (2, '2021-08-01 10:00:00', NULL, NULL, 0, 'ohne Kategorie', 0, NULL, NULL),
  (1, '2019-01-01 00:00:00', NULL, NULL, 1, 'außerhalb des Zeitraums', 7, NULL, NULL);
