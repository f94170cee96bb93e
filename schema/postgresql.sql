-- Project database tables, PostgreSQL. Newest schema version.
-- Identifiers are unquoted: PostgreSQL folds them to lower case.
-- Version markers (see README.md): a line ending in --@v7, --@v8 or --@upgrade
-- and a block between --@begin <tag> and --@end <tag> are left out when an older
-- schema version is built for tests.

CREATE TABLE AQR_Persons (
  Person_ID INTEGER,
  Person_Name VARCHAR(50),
  PRIMARY KEY (Person_ID)
);

CREATE TABLE AQR_Routes_Wells (
  Well_ID INTEGER,
  Route_ID INTEGER
);

CREATE TABLE AQS_MSSynonyme (
  MSID INTEGER,
  MSSYN_SYNID INTEGER,
  MSSYN_Bezeichnung VARCHAR(100)
);

CREATE TABLE AQS_SynonymKat (
  ID INTEGER,
  SYN_Name VARCHAR(50),
  SYN_Sortierung INTEGER,
  PRIMARY KEY (ID)
);

CREATE TABLE AQX_AnalyMethods (
  ID INTEGER,
  MethodName VARCHAR(50),
  PRIMARY KEY (ID)
);

CREATE TABLE AQX_Analysen (
  DatumID INTEGER,
  ParameterID INTEGER,
  Messwert DOUBLE PRECISION,
  Einheit VARCHAR(30),
  Zusatz VARCHAR(10),
  Locked VARCHAR(1), --@v7
  Method_ID INTEGER, --@v8
  DetectLimit DOUBLE PRECISION, --@v8
  ValueStdUnit DOUBLE PRECISION,
  StdUnit VARCHAR(30),
  DataType INTEGER,
  PRIMARY KEY (DatumID, ParameterID)
);

CREATE TABLE AQX_Einheit (
  Einheit VARCHAR(30),
  KeyNr VARCHAR(50),
  UNIT_TYPE INTEGER
);

CREATE TABLE AQX_Geraete (
  ProbennahmeGeraet VARCHAR(50),
  KeyNr VARCHAR(10)
);

CREATE TABLE AQX_Graphics (
  ID INTEGER,
  Well_ID INTEGER,
  PRIMARY KEY (ID)
);

CREATE TABLE AQX_HChange (
  MesstellenID INTEGER,
  DatumAenderung TIMESTAMP,
  NeueHoeheMP DOUBLE PRECISION,
  NeueHoeheOKG DOUBLE PRECISION,
  FilterBtm DOUBLE PRECISION,
  PRIMARY KEY (MesstellenID, DatumAenderung)
);

-- Created by the schema upgrade of older projects in the same form (no key).
--@begin upgrade
CREATE TABLE AQX_Imports (
  ID INTEGER NOT NULL,
  NoOfFiles INTEGER,
  ImportDate TIMESTAMP,
  ImportedBy VARCHAR(30),
  FileOrDir VARCHAR(255),
  ImportFormat VARCHAR(100)
);
--@end upgrade

CREATE TABLE AQX_IonRatios (
  Date_ID INTEGER,
  Done VARCHAR(1),
  Mg_Ca DOUBLE PRECISION,
  Na_Mg DOUBLE PRECISION,
  NaK_Cl DOUBLE PRECISION,
  Cl_SO4 DOUBLE PRECISION,
  Cl_Na DOUBLE PRECISION,
  CaMg_NaK DOUBLE PRECISION,
  Na_K DOUBLE PRECISION,
  Cl_Br DOUBLE PRECISION,
  HCO3_ClSO4 DOUBLE PRECISION,
  K_Ca DOUBLE PRECISION,
  PRIMARY KEY (Date_ID)
);

CREATE TABLE AQX_Labors (
  Labor VARCHAR(50),
  KeyNr VARCHAR(50),
  RelationFile VARCHAR(255)
);

CREATE TABLE AQX_Level_Attributes (
  LA_Date_ID INTEGER,
  LA_Attribute_ID INTEGER
);

CREATE TABLE AQX_LevelComments (
  CommentID INTEGER,
  CommentText VARCHAR(50),
  KeyNr VARCHAR(10),
  PRIMARY KEY (CommentID)
);

CREATE TABLE AQX_LevelStatistic (
  Well_ID INTEGER,
  StatYear INTEGER,
  MaxLevel_SL DOUBLE PRECISION,
  MinLevel_SL DOUBLE PRECISION,
  AvLevel_SL DOUBLE PRECISION
);

CREATE TABLE AQX_MeasDate (
  ID INTEGER,
  MesstellenID INTEGER,
  MessDatum TIMESTAMP,
  Logger VARCHAR(1),
  ProgID INTEGER,
  Marker VARCHAR(10), --@v8
  DepthRange INTEGER, --@upgrade
  Import_ID INTEGER, --@upgrade
  SampleState INTEGER, --@v8
  Depth DOUBLE PRECISION,
  PRIMARY KEY (ID)
);

CREATE TABLE AQX_Memos (
  Well_ID INTEGER,
  Date_ID INTEGER,
  MemoType INTEGER,
  CommentText TEXT
);

CREATE TABLE AQX_MSStamm (
  ID INTEGER,
  KennNr VARCHAR(30),
  KennNr2 VARCHAR(30),
  Bezeichnung VARCHAR(50),
  Lage VARCHAR(100),
  HoeheMP DOUBLE PRECISION,
  HoeheOKG DOUBLE PRECISION,
  QArt VARCHAR(1),
  QEinheit VARCHAR(1),
  LetzteBeprobung TIMESTAMP,
  LetzteMessung TIMESTAMP,
  FilterTop DOUBLE PRECISION,
  FilterBottom DOUBLE PRECISION,
  FilterTop_SL DOUBLE PRECISION,
  FilterBottom_SL DOUBLE PRECISION,
  DepthReference VARCHAR(1),
  SamplingDepth DOUBLE PRECISION,
  Cnt_Levels INTEGER,
  Cnt_Samples INTEGER,
  Cnt_Rates INTEGER,
  Cnt_Files INTEGER,
  AbsMaxLevel_SL DOUBLE PRECISION,
  AvMaxLevel_SL DOUBLE PRECISION,
  AbsMinLevel_SL DOUBLE PRECISION,
  AvMinLevel_SL DOUBLE PRECISION,
  AvMeanLevel_SL DOUBLE PRECISION,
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
  ParameterKuerzel VARCHAR(50),
  ParameterName VARCHAR(100),
  StandardEinheit VARCHAR(30),
  StandardUnitSoil VARCHAR(30),
  StandardUnitEluat VARCHAR(30),
  StandardUnitAir VARCHAR(30),
  KeyNr VARCHAR(50),
  KeyNr2 VARCHAR(50),
  ParamType INTEGER,
  ParamGroup VARCHAR(1),
  ValenceNo INTEGER,
  MolMasse DOUBLE PRECISION,
  AllowNegative VARCHAR(1),
  IsOnsiteParam VARCHAR(1),
  StdMethod_ID INTEGER, --@v8
  DetectLimitWater DOUBLE PRECISION,
  DecimalPlaces INTEGER,
  IsSumParam VARCHAR(1),
  Kat1 VARCHAR(50),
  Kat2 VARCHAR(50),
  Kat3 VARCHAR(50),
  Kat4 VARCHAR(50),
  Kat5 VARCHAR(50),
  Kat6 VARCHAR(50),
  Kat7 VARCHAR(50),
  Kat8 VARCHAR(50),
  Kat9 VARCHAR(50),
  Kat10 VARCHAR(50),
  BemerkungParameter TEXT,
  Grenzwert1 DOUBLE PRECISION,
  Grenzwert1Name VARCHAR(50),
  Grenzwert2 DOUBLE PRECISION,
  Grenzwert2Name VARCHAR(50),
  Grenzwert3 DOUBLE PRECISION,
  Grenzwert3Name VARCHAR(50),
  Grenzwert4 DOUBLE PRECISION,
  Grenzwert4Name VARCHAR(50),
  Grenzwert5 DOUBLE PRECISION,
  Grenzwert5Name VARCHAR(50),
  Grenzwert6 DOUBLE PRECISION,
  Grenzwert6Name VARCHAR(50),
  Grenzwert7 DOUBLE PRECISION,
  Grenzwert7Name VARCHAR(50),
  Grenzwert8 DOUBLE PRECISION,
  Grenzwert8Name VARCHAR(50),
  StdGrenzwert INTEGER,
  Color INTEGER,
  SeqNr INTEGER,
  PRIMARY KEY (ID)
);

CREATE TABLE AQX_Proben (
  DatumID INTEGER,
  UProgramm INTEGER,
  ProgrammEingegeben VARCHAR(1),
  EntnahmeTiefe DOUBLE PRECISION,
  EntnahmeTiefeBis DOUBLE PRECISION,
  Locked VARCHAR(1), --@v7
  UserField1 VARCHAR(100), --@v8
  UserField2 VARCHAR(100), --@v8
  UserField3 VARCHAR(100), --@v8
  UserField4 VARCHAR(100), --@v8
  UserField5 VARCHAR(100), --@v8
  ProbenNr VARCHAR(30),
  ProbenNehmer VARCHAR(40),
  Labor VARCHAR(50),
  Reason_ID INTEGER,
  ProbenArt VARCHAR(20),
  FoerderGeraet VARCHAR(50),
  FoerderRate VARCHAR(30),
  FoerderDauer VARCHAR(20),
  GeraeteTyp VARCHAR(50),
  Farbe VARCHAR(20),
  Truebung VARCHAR(20),
  Geruch VARCHAR(20),
  Bodensatz VARCHAR(20),
  Taste VARCHAR(20),
  Wetter VARCHAR(20),
  SampleDescription TEXT,
  LevelBefore DOUBLE PRECISION,
  LevelAfter DOUBLE PRECISION,
  LevelConst VARCHAR(1),
  Material_ID INTEGER,
  Hardness VARCHAR(20),
  SumCations DOUBLE PRECISION,
  SumAnions DOUBLE PRECISION,
  SumCationsCeq DOUBLE PRECISION,
  SumAnionsCeq DOUBLE PRECISION,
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
  ProjectDescr VARCHAR(50),
  ProjectComment VARCHAR(50),
  PRIMARY KEY (ID)
);

CREATE TABLE AQX_ProjectSettings (
  ID INTEGER,
  ProjectSettings TEXT,
  LastOpenDate TIMESTAMP,
  PRIMARY KEY (ID)
);

CREATE TABLE AQX_Rainfall (
  Well_ID INTEGER,
  Date1 TIMESTAMP,
  Date2 TIMESTAMP,
  Import_ID INTEGER, --@upgrade
  Rainfall DOUBLE PRECISION
);

CREATE TABLE AQX_Rates (
  MesstellenID INTEGER,
  Datum1 TIMESTAMP,
  Datum2 TIMESTAMP,
  QWert DOUBLE PRECISION,
  Import_ID INTEGER, --@upgrade
  OpHours DOUBLE PRECISION,
  CurrentReading DOUBLE PRECISION,
  CommentText VARCHAR(255)
);

CREATE TABLE AQX_SampleColor (
  Color VARCHAR(20),
  KeyNr VARCHAR(10)
);

CREATE TABLE AQX_SampleMaterial (
  ID INTEGER,
  LongName VARCHAR(100),
  PRIMARY KEY (ID)
);

CREATE TABLE AQX_Samples_Progs (
  Sample_ID INTEGER,
  Prog_ID INTEGER
);

CREATE TABLE AQX_SampleSediment (
  Sediment VARCHAR(20),
  KeyNr VARCHAR(10)
);

CREATE TABLE AQX_SampleSmell (
  Smell VARCHAR(20),
  KeyNr VARCHAR(10)
);

CREATE TABLE AQX_SampleTurbidity (
  Turbidity VARCHAR(20),
  KeyNr VARCHAR(10)
);

CREATE TABLE AQX_SampleType (
  SampleType VARCHAR(20),
  KeyNr VARCHAR(10)
);

CREATE TABLE AQX_SamplingReasons (
  ID INTEGER,
  Reason VARCHAR(50),
  KeyNr VARCHAR(10),
  PRIMARY KEY (ID)
);

CREATE TABLE AQX_SensorDepth (
  Well_ID INTEGER,
  SensorDepth DOUBLE PRECISION,
  SensorDate TIMESTAMP
);

CREATE TABLE AQX_Taste (
  Taste VARCHAR(20),
  KeyNr VARCHAR(10)
);

CREATE TABLE AQX_ToDoCategories (
  ID INTEGER,
  CategoryName VARCHAR(50),
  PRIMARY KEY (ID)
);

CREATE TABLE AQX_Umrech (
  Einheit1 VARCHAR(30),
  Einheit2 VARCHAR(30),
  Faktor DOUBLE PRECISION
);

CREATE TABLE AQX_UserSelection (
  User_ID INTEGER,
  Well_ID INTEGER,
  List_type INTEGER
);

CREATE TABLE AQX_ValueMarkers (
  Marker VARCHAR(10),
  MarkerText VARCHAR(50)
);

CREATE TABLE AQX_Wells_Projects (
  Well_ID INTEGER,
  Project_ID INTEGER
);

CREATE TABLE AQX_WellToDoList (
  Well_ID INTEGER,
  CreateDate TIMESTAMP,
  DoneDate TIMESTAMP,
  ToDoUntil TIMESTAMP,
  Category_ID INTEGER,
  Description VARCHAR(255),
  User_ID INTEGER,
  DoneUser_ID INTEGER,
  DoneComment VARCHAR(255)
);

CREATE TABLE AQX_WStand (
  ID INTEGER,
  MesstellenID INTEGER,
  DatumZeit TIMESTAMP,
  Wasserstand DOUBLE PRECISION,
  BezugMP VARCHAR(1),
  Quality VARCHAR(1),
  Person_ID INTEGER,
  Level_SL DOUBLE PRECISION,
  LoggedDepth_SL DOUBLE PRECISION,
  LoggedDepth DOUBLE PRECISION,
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
-- Well keys are looked up without regard to letter case, folded alike on both
-- sides whatever the database's locale (SqlKeyFold; SQLite's NOCASE columns
-- serve with the indexes above): ASCII letters by upper() under the "C"
-- collation, the letters beyond ASCII by translate() with the lists of the
-- Windows-1252 letter pairs whose two forms the database's encoding holds as
-- one character each. The encoding tells: each letter, given by its UTF-8
-- bytes, is converted to it; a letter it lacks is refused, and one it keeps
-- as several characters (SQL_ASCII keeps the bytes) is left out as well. So
-- this script holds ASCII only and runs on every encoding, and the indexes
-- read exactly as the look-ups' fold.
DO $$
DECLARE
    codes int[] := '{}';
    small text := '';
    capital text := '';
    s text;
    c text;
    fold text;
    col text;
BEGIN
    -- small letter, capital: the code points of the pairs
    FOR code IN 224..254 LOOP
        IF code <> 247 THEN
            codes := codes || ARRAY[code, code - 32];
        END IF;
    END LOOP;
    codes := codes || ARRAY[255, 376, 353, 352, 339, 338, 382, 381];
    FOR i IN 1 .. array_length(codes, 1) BY 2 LOOP
        BEGIN
            -- every code point here is below 0x800: two UTF-8 bytes
            s := convert_from(decode(to_hex((192 + codes[i] / 64) * 256 + 128 + codes[i] % 64), 'hex'), 'UTF8');
            c := convert_from(decode(to_hex((192 + codes[i + 1] / 64) * 256 + 128 + codes[i + 1] % 64), 'hex'), 'UTF8');
            IF length(s) = 1 AND length(c) = 1 THEN
                small := small || s;
                capital := capital || c;
            END IF;
        EXCEPTION WHEN untranslatable_character OR character_not_in_repertoire THEN
            NULL;
        END;
    END LOOP;
    FOREACH col IN ARRAY ARRAY['KennNr', 'KennNr2', 'Bezeichnung'] LOOP
        fold := format('upper(%s COLLATE "C")', col);
        IF small <> '' THEN
            fold := format('translate(%s,%L,%L)', fold, small, capital);
        END IF;
        EXECUTE format('CREATE INDEX IX_MSStamm_%s_Key ON AQX_MSStamm (%s)', col, fold);
    END LOOP;
END
$$;
