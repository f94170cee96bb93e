-- Project database tables, SQLite. Newest schema version.
-- Dates are TEXT in the form yyyy-mm-dd hh:nn:ss (always with the time), so that
-- they order and compare correctly as text. Text columns compare without regard
-- to letter case (COLLATE NOCASE), as the product's Access databases did.
-- Version markers (see README.md): a line ending in --@v7, --@v8 or --@upgrade
-- and a block between --@begin <tag> and --@end <tag> are left out when an older
-- schema version is built for tests.

CREATE TABLE AQR_Persons (
  Person_ID INTEGER,
  Person_Name VARCHAR(50) COLLATE NOCASE,
  PRIMARY KEY (Person_ID)
);

CREATE TABLE AQR_Routes_Wells (
  Well_ID INTEGER,
  Route_ID INTEGER
);

CREATE TABLE AQS_MSSynonyme (
  MSID INTEGER,
  MSSYN_SYNID INTEGER,
  MSSYN_Bezeichnung VARCHAR(100) COLLATE NOCASE
);

CREATE TABLE AQS_SynonymKat (
  ID INTEGER,
  SYN_Name VARCHAR(50) COLLATE NOCASE,
  SYN_Sortierung INTEGER,
  PRIMARY KEY (ID)
);

CREATE TABLE AQX_AnalyMethods (
  ID INTEGER,
  MethodName VARCHAR(50) COLLATE NOCASE,
  PRIMARY KEY (ID)
);

CREATE TABLE AQX_Analysen (
  DatumID INTEGER,
  ParameterID INTEGER,
  Messwert REAL,
  Einheit VARCHAR(30) COLLATE NOCASE,
  Zusatz VARCHAR(10) COLLATE NOCASE,
  Locked VARCHAR(1) COLLATE NOCASE, --@v7
  Method_ID INTEGER, --@v8
  DetectLimit REAL, --@v8
  ValueStdUnit REAL,
  StdUnit VARCHAR(30) COLLATE NOCASE,
  DataType INTEGER,
  PRIMARY KEY (DatumID, ParameterID)
);

CREATE TABLE AQX_Einheit (
  Einheit VARCHAR(30) COLLATE NOCASE,
  KeyNr VARCHAR(50) COLLATE NOCASE,
  UNIT_TYPE INTEGER
);

CREATE TABLE AQX_Geraete (
  ProbennahmeGeraet VARCHAR(50) COLLATE NOCASE,
  KeyNr VARCHAR(10) COLLATE NOCASE
);

CREATE TABLE AQX_Graphics (
  ID INTEGER,
  Well_ID INTEGER,
  PRIMARY KEY (ID)
);

CREATE TABLE AQX_HChange (
  MesstellenID INTEGER,
  DatumAenderung TEXT,
  NeueHoeheMP REAL,
  NeueHoeheOKG REAL,
  FilterBtm REAL,
  PRIMARY KEY (MesstellenID, DatumAenderung)
);

-- Created by the schema upgrade of older projects in the same form (no key).
--@begin upgrade
CREATE TABLE AQX_Imports (
  ID INTEGER NOT NULL,
  NoOfFiles INTEGER,
  ImportDate TEXT,
  ImportedBy VARCHAR(30) COLLATE NOCASE,
  FileOrDir VARCHAR(255) COLLATE NOCASE,
  ImportFormat VARCHAR(100) COLLATE NOCASE
);
--@end upgrade

CREATE TABLE AQX_IonRatios (
  Date_ID INTEGER,
  Done VARCHAR(1) COLLATE NOCASE,
  Mg_Ca REAL,
  Na_Mg REAL,
  NaK_Cl REAL,
  Cl_SO4 REAL,
  Cl_Na REAL,
  CaMg_NaK REAL,
  Na_K REAL,
  Cl_Br REAL,
  HCO3_ClSO4 REAL,
  K_Ca REAL,
  PRIMARY KEY (Date_ID)
);

CREATE TABLE AQX_Labors (
  Labor VARCHAR(50) COLLATE NOCASE,
  KeyNr VARCHAR(50) COLLATE NOCASE,
  RelationFile VARCHAR(255) COLLATE NOCASE
);

CREATE TABLE AQX_Level_Attributes (
  LA_Date_ID INTEGER,
  LA_Attribute_ID INTEGER
);

CREATE TABLE AQX_LevelComments (
  CommentID INTEGER,
  CommentText VARCHAR(50) COLLATE NOCASE,
  KeyNr VARCHAR(10) COLLATE NOCASE,
  PRIMARY KEY (CommentID)
);

CREATE TABLE AQX_LevelStatistic (
  Well_ID INTEGER,
  StatYear INTEGER,
  MaxLevel_SL REAL,
  MinLevel_SL REAL,
  AvLevel_SL REAL
);

CREATE TABLE AQX_MeasDate (
  ID INTEGER,
  MesstellenID INTEGER,
  MessDatum TEXT,
  Logger VARCHAR(1) COLLATE NOCASE,
  ProgID INTEGER,
  Marker VARCHAR(10) COLLATE NOCASE, --@v8
  DepthRange INTEGER, --@upgrade
  Import_ID INTEGER, --@upgrade
  SampleState INTEGER, --@v8
  Depth REAL,
  PRIMARY KEY (ID)
);

CREATE TABLE AQX_Memos (
  Well_ID INTEGER,
  Date_ID INTEGER,
  MemoType INTEGER,
  CommentText TEXT COLLATE NOCASE
);

CREATE TABLE AQX_MSStamm (
  ID INTEGER,
  KennNr VARCHAR(30) COLLATE NOCASE,
  KennNr2 VARCHAR(30) COLLATE NOCASE,
  Bezeichnung VARCHAR(50) COLLATE NOCASE,
  Lage VARCHAR(100) COLLATE NOCASE,
  HoeheMP REAL,
  HoeheOKG REAL,
  QArt VARCHAR(1) COLLATE NOCASE,
  QEinheit VARCHAR(1) COLLATE NOCASE,
  LetzteBeprobung TEXT,
  LetzteMessung TEXT,
  FilterTop REAL,
  FilterBottom REAL,
  FilterTop_SL REAL,
  FilterBottom_SL REAL,
  DepthReference VARCHAR(1) COLLATE NOCASE,
  SamplingDepth REAL,
  Cnt_Levels INTEGER,
  Cnt_Samples INTEGER,
  Cnt_Rates INTEGER,
  Cnt_Files INTEGER,
  AbsMaxLevel_SL REAL,
  AvMaxLevel_SL REAL,
  AbsMinLevel_SL REAL,
  AvMinLevel_SL REAL,
  AvMeanLevel_SL REAL,
  SeqNo INTEGER,
  Aquifer_ID INTEGER,
  Geology_ID INTEGER,
  PRIMARY KEY (ID)
);

CREATE TABLE AQX_Organisation (
  Org_No INTEGER
);

CREATE TABLE AQX_Paramet (
  ID INTEGER,
  ParameterKuerzel VARCHAR(50) COLLATE NOCASE,
  ParameterName VARCHAR(100) COLLATE NOCASE,
  StandardEinheit VARCHAR(30) COLLATE NOCASE,
  StandardUnitSoil VARCHAR(30) COLLATE NOCASE,
  StandardUnitEluat VARCHAR(30) COLLATE NOCASE,
  StandardUnitAir VARCHAR(30) COLLATE NOCASE,
  KeyNr VARCHAR(50) COLLATE NOCASE,
  KeyNr2 VARCHAR(50) COLLATE NOCASE,
  ParamType INTEGER,
  ParamGroup VARCHAR(1) COLLATE NOCASE,
  ValenceNo INTEGER,
  MolMasse REAL,
  AllowNegative VARCHAR(1) COLLATE NOCASE,
  IsOnsiteParam VARCHAR(1) COLLATE NOCASE,
  StdMethod_ID INTEGER, --@v8
  DetectLimitWater REAL,
  DecimalPlaces INTEGER,
  IsSumParam VARCHAR(1) COLLATE NOCASE,
  Kat1 VARCHAR(50) COLLATE NOCASE,
  Kat2 VARCHAR(50) COLLATE NOCASE,
  Kat3 VARCHAR(50) COLLATE NOCASE,
  Kat4 VARCHAR(50) COLLATE NOCASE,
  Kat5 VARCHAR(50) COLLATE NOCASE,
  Kat6 VARCHAR(50) COLLATE NOCASE,
  Kat7 VARCHAR(50) COLLATE NOCASE,
  Kat8 VARCHAR(50) COLLATE NOCASE,
  Kat9 VARCHAR(50) COLLATE NOCASE,
  Kat10 VARCHAR(50) COLLATE NOCASE,
  BemerkungParameter TEXT COLLATE NOCASE,
  Grenzwert1 REAL,
  Grenzwert1Name VARCHAR(50) COLLATE NOCASE,
  Grenzwert2 REAL,
  Grenzwert2Name VARCHAR(50) COLLATE NOCASE,
  Grenzwert3 REAL,
  Grenzwert3Name VARCHAR(50) COLLATE NOCASE,
  Grenzwert4 REAL,
  Grenzwert4Name VARCHAR(50) COLLATE NOCASE,
  Grenzwert5 REAL,
  Grenzwert5Name VARCHAR(50) COLLATE NOCASE,
  Grenzwert6 REAL,
  Grenzwert6Name VARCHAR(50) COLLATE NOCASE,
  Grenzwert7 REAL,
  Grenzwert7Name VARCHAR(50) COLLATE NOCASE,
  Grenzwert8 REAL,
  Grenzwert8Name VARCHAR(50) COLLATE NOCASE,
  StdGrenzwert INTEGER,
  Color INTEGER,
  SeqNr INTEGER,
  PRIMARY KEY (ID)
);

CREATE TABLE AQX_Proben (
  DatumID INTEGER,
  UProgramm INTEGER,
  ProgrammEingegeben VARCHAR(1) COLLATE NOCASE,
  EntnahmeTiefe REAL,
  EntnahmeTiefeBis REAL,
  Locked VARCHAR(1) COLLATE NOCASE, --@v7
  UserField1 VARCHAR(100) COLLATE NOCASE, --@v8
  UserField2 VARCHAR(100) COLLATE NOCASE, --@v8
  UserField3 VARCHAR(100) COLLATE NOCASE, --@v8
  UserField4 VARCHAR(100) COLLATE NOCASE, --@v8
  UserField5 VARCHAR(100) COLLATE NOCASE, --@v8
  ProbenNr VARCHAR(30) COLLATE NOCASE,
  ProbenNehmer VARCHAR(40) COLLATE NOCASE,
  Labor VARCHAR(50) COLLATE NOCASE,
  Reason_ID INTEGER,
  ProbenArt VARCHAR(20) COLLATE NOCASE,
  FoerderGeraet VARCHAR(50) COLLATE NOCASE,
  FoerderRate VARCHAR(30) COLLATE NOCASE,
  FoerderDauer VARCHAR(20) COLLATE NOCASE,
  GeraeteTyp VARCHAR(50) COLLATE NOCASE,
  Farbe VARCHAR(20) COLLATE NOCASE,
  Truebung VARCHAR(20) COLLATE NOCASE,
  Geruch VARCHAR(20) COLLATE NOCASE,
  Bodensatz VARCHAR(20) COLLATE NOCASE,
  Taste VARCHAR(20) COLLATE NOCASE,
  Wetter VARCHAR(20) COLLATE NOCASE,
  SampleDescription TEXT COLLATE NOCASE,
  LevelBefore REAL,
  LevelAfter REAL,
  LevelConst VARCHAR(1) COLLATE NOCASE,
  Material_ID INTEGER,
  Hardness VARCHAR(20) COLLATE NOCASE,
  SumCations REAL,
  SumAnions REAL,
  SumCationsCeq REAL,
  SumAnionsCeq REAL,
  PRIMARY KEY (DatumID)
);

CREATE TABLE AQX_Prog_Param (
  Prog_ID INTEGER,
  Param_ID INTEGER
);

CREATE TABLE AQX_PROJECTS (
  ID INTEGER,
  Group_ID INTEGER,
  Owner_ID INTEGER,
  ProjectDescr VARCHAR(50) COLLATE NOCASE,
  ProjectComment VARCHAR(50) COLLATE NOCASE,
  PRIMARY KEY (ID)
);

CREATE TABLE AQX_ProjectSettings (
  ID INTEGER,
  ProjectSettings TEXT COLLATE NOCASE,
  LastOpenDate TEXT,
  PRIMARY KEY (ID)
);

CREATE TABLE AQX_Rainfall (
  Well_ID INTEGER,
  Date1 TEXT,
  Date2 TEXT,
  Import_ID INTEGER, --@upgrade
  Rainfall REAL
);

CREATE TABLE AQX_Rates (
  MesstellenID INTEGER,
  Datum1 TEXT,
  Datum2 TEXT,
  QWert REAL,
  Import_ID INTEGER, --@upgrade
  OpHours REAL,
  CurrentReading REAL,
  CommentText VARCHAR(255) COLLATE NOCASE
);

CREATE TABLE AQX_SampleColor (
  Color VARCHAR(20) COLLATE NOCASE,
  KeyNr VARCHAR(10) COLLATE NOCASE
);

CREATE TABLE AQX_SampleMaterial (
  ID INTEGER,
  LongName VARCHAR(100) COLLATE NOCASE,
  PRIMARY KEY (ID)
);

CREATE TABLE AQX_Samples_Progs (
  Sample_ID INTEGER,
  Prog_ID INTEGER
);

CREATE TABLE AQX_SampleSediment (
  Sediment VARCHAR(20) COLLATE NOCASE,
  KeyNr VARCHAR(10) COLLATE NOCASE
);

CREATE TABLE AQX_SampleSmell (
  Smell VARCHAR(20) COLLATE NOCASE,
  KeyNr VARCHAR(10) COLLATE NOCASE
);

CREATE TABLE AQX_SampleTurbidity (
  Turbidity VARCHAR(20) COLLATE NOCASE,
  KeyNr VARCHAR(10) COLLATE NOCASE
);

CREATE TABLE AQX_SampleType (
  SampleType VARCHAR(20) COLLATE NOCASE,
  KeyNr VARCHAR(10) COLLATE NOCASE
);

CREATE TABLE AQX_SamplingReasons (
  ID INTEGER,
  Reason VARCHAR(50) COLLATE NOCASE,
  KeyNr VARCHAR(10) COLLATE NOCASE,
  PRIMARY KEY (ID)
);

CREATE TABLE AQX_SensorDepth (
  Well_ID INTEGER,
  SensorDepth REAL,
  SensorDate TEXT
);

CREATE TABLE AQX_Taste (
  Taste VARCHAR(20) COLLATE NOCASE,
  KeyNr VARCHAR(10) COLLATE NOCASE
);

CREATE TABLE AQX_ToDoCategories (
  ID INTEGER,
  CategoryName VARCHAR(50) COLLATE NOCASE,
  PRIMARY KEY (ID)
);

CREATE TABLE AQX_Umrech (
  Einheit1 VARCHAR(30) COLLATE NOCASE,
  Einheit2 VARCHAR(30) COLLATE NOCASE,
  Faktor REAL
);

CREATE TABLE AQX_UserSelection (
  User_ID INTEGER,
  Well_ID INTEGER,
  List_type INTEGER
);

CREATE TABLE AQX_ValueMarkers (
  Marker VARCHAR(10) COLLATE NOCASE,
  MarkerText VARCHAR(50) COLLATE NOCASE
);

CREATE TABLE AQX_Wells_Projects (
  Well_ID INTEGER,
  Project_ID INTEGER
);

CREATE TABLE AQX_WellToDoList (
  Well_ID INTEGER,
  CreateDate TEXT,
  DoneDate TEXT,
  ToDoUntil TEXT,
  Category_ID INTEGER,
  Description VARCHAR(255) COLLATE NOCASE,
  User_ID INTEGER,
  DoneUser_ID INTEGER,
  DoneComment VARCHAR(255) COLLATE NOCASE
);

CREATE TABLE AQX_WStand (
  ID INTEGER,
  MesstellenID INTEGER,
  DatumZeit TEXT,
  Wasserstand REAL,
  BezugMP VARCHAR(1) COLLATE NOCASE,
  Quality VARCHAR(1) COLLATE NOCASE,
  Person_ID INTEGER,
  Level_SL REAL,
  LoggedDepth_SL REAL,
  LoggedDepth REAL,
  Import_ID INTEGER, --@upgrade
  DataType INTEGER,
  PRIMARY KEY (ID)
);

-- Indexes for the look-ups of the record operations, the imports' follow-up
-- updates, the derived-value update and the exports. Older projects get the
-- missing ones when they are connected (TDM::UpgradeIndexes).
CREATE INDEX IX_MeasDate_Well ON AQX_MeasDate (MesstellenID, Logger, MessDatum);
CREATE INDEX IX_WStand_Well ON AQX_WStand (MesstellenID, DatumZeit);
CREATE INDEX IX_Analysen_Parameter ON AQX_Analysen (ParameterID);
CREATE INDEX IX_LevelAttributes_Date ON AQX_Level_Attributes (LA_Date_ID);
CREATE INDEX IX_MSStamm_KennNr ON AQX_MSStamm (KennNr);
CREATE INDEX IX_MSStamm_KennNr2 ON AQX_MSStamm (KennNr2);
CREATE INDEX IX_MSStamm_Bezeichnung ON AQX_MSStamm (Bezeichnung);
