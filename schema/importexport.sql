-- Parameter database of the TEIS 2 and WaFIS exports: ImportExport/ImportExport.sqlite.
-- SQLite only. Text columns compare without regard to letter case, as in Access.
-- The rows cover the parameters of the demo project (schema/demo-seed.sql), whose
-- first external key (KeyNr) is the TEIS code and whose second (KeyNr2) the WaFIS key.

CREATE TABLE TeisParams (
  Code VARCHAR(5) COLLATE NOCASE,
  Name VARCHAR(100) COLLATE NOCASE,
  Einheit VARCHAR(10) COLLATE NOCASE,
  PRIMARY KEY (Code)
);

CREATE TABLE WafisParams (
  par_id INTEGER,
  Name_kurz VARCHAR(10) COLLATE NOCASE,
  Name VARCHAR(100) COLLATE NOCASE,
  ei_id INTEGER,
  ww_einheit VARCHAR(10) COLLATE NOCASE,
  PRIMARY KEY (par_id)
);

-- Conductivity is kept in mS/m here while the demo project stores µS/cm, so an
-- export has to convert; the water temperature has no TEIS code.
INSERT INTO TeisParams (Code, Name, Einheit) VALUES
  ('NO3', 'Nitrat', 'mg/l'),
  ('CL', 'Chlorid', 'mg/l'),
  ('SO4', 'Sulfat', 'mg/l'),
  ('CA', 'Calcium', 'mg/l'),
  ('MG', 'Magnesium', 'mg/l'),
  ('NA', 'Natrium', 'mg/l'),
  ('K', 'Kalium', 'mg/l'),
  ('HCO3', 'Hydrogencarbonat', 'mg/l'),
  ('PH', 'pH-Wert', '-'),
  ('LF', 'Elektrische Leitfähigkeit', 'mS/m'),
  ('NH4', 'Ammonium', 'mg/l'),
  ('FE', 'Eisen, gesamt', 'mg/l'),
  ('MN', 'Mangan, gesamt', 'µg/l');

-- ww_einheit carries the unit in square brackets as in the agency's list; the
-- keys differ in letter case from the project's on purpose (located ignoring case).
INSERT INTO WafisParams (par_id, Name_kurz, Name, ei_id, ww_einheit) VALUES
  (101, 'NO3', 'Nitrat', 1, '[mg/l]'),
  (102, 'CL', 'Chlorid', 1, '[mg/l]'),
  (103, 'SO4', 'Sulfat', 1, '[mg/l]'),
  (104, 'CA', 'Calcium', 1, '[mg/l]'),
  (105, 'MG', 'Magnesium', 1, '[mg/l]'),
  (106, 'NA', 'Natrium', 1, '[mg/l]'),
  (107, 'K', 'Kalium', 1, '[mg/l]'),
  (108, 'HCO3', 'Hydrogencarbonat', 1, '[mg/l]'),
  (109, 'NH4', 'Ammonium', 1, '[mg/l]'),
  (110, 'FE', 'Eisen, gesamt', 1, '[mg/l]'),
  (111, 'MN', 'Mangan, gesamt', 2, '[µg/l]');
