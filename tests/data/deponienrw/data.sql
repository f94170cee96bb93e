-- Levels and weather data for the landfill export, on top of the export
-- fixture (wells 1 GW-101 at 12.5 m, 2 GW-102 at 10.25 m, 3 GW-103 without
-- measuring-point height). June 2021 is the range of the golden files.

INSERT INTO AQX_Paramet (ID, ParameterKuerzel, ParameterName, AllowNegative) VALUES
  (21, 'VERD', 'Verdunstung', 'N'),
  (22, 'LT1', 'Lufttemperatur 1', 'J'),
  (23, 'LT2', 'Lufttemperatur 2', 'J'),
  (24, 'LF1', 'Luftfeuchte 1', 'N'),
  (25, 'LF2', 'Luftfeuchte 2', 'N');

-- Well 2's measuring point is 11.0 m from 20 June on.
INSERT INTO AQX_HChange (MesstellenID, DatumAenderung, NeueHoeheMP) VALUES
  (2, '2021-06-20 00:00:00', 11.0);

INSERT INTO AQX_WStand (ID, MesstellenID, DatumZeit, Wasserstand, BezugMP, Quality) VALUES
  (300, 1, '2021-06-01 00:00:00', 1.234, 'Y', NULL),
  (301, 1, '2021-06-01 12:00:00', 2.5, 'Y', 'M'),
  (302, 1, '2021-06-10 08:00:00', 3.0, 'Y', '-'),
  (303, 1, '2021-06-30 23:59:59', 4.0, 'Y', NULL),
  (304, 1, '2021-07-01 00:00:00', 5.0, 'Y', NULL),
  (305, 1, '2021-05-31 23:59:59', 6.0, 'Y', NULL),
  (306, 1, '2021-06-12 00:00:00', NULL, 'Y', NULL),
  (310, 2, '2021-06-15 10:00:00', 8.25, 'N', NULL),
  (311, 2, '2021-06-25 10:00:00', 8.25, 'N', NULL),
  (320, 3, '2021-06-05 10:00:00', 7.0, 'N', NULL);

INSERT INTO AQX_MeasDate (ID, MesstellenID, MessDatum, Logger) VALUES
  (100, 1, '2021-06-01 08:00:00', '0'),
  (101, 1, '2021-06-01 16:00:00', '1'),
  (102, 1, '2021-06-02 08:00:00', '0'),
  (103, 1, '2021-06-03 07:00:00', '2'),
  (104, 1, '2021-06-30 23:00:00', '0'),
  (105, 1, '2021-07-01 00:00:00', '0'),
  (106, 1, '2021-06-05 09:00:00', '0'),
  (107, 2, '2021-06-15 12:00:00', '0'),
  (108, 1, '2021-06-04 09:00:00', '0');

INSERT INTO AQX_Analysen (DatumID, ParameterID, Messwert, Einheit, Zusatz) VALUES
  (100, 21, 1.5, 'mm', '0'),
  (100, 22, 10.0, '°C', '0'),
  (100, 23, 11.0, '°C', '0'),
  (100, 24, 80, '%', '0'),
  (101, 22, 12.0, '°C', '0'),
  (102, 21, 2.0, 'mm', '0'),
  (103, 22, 99, '°C', '0'),
  (104, 23, 15.0, '°C', '0'),
  (105, 22, 20.0, '°C', '0'),
  (106, 1, 12.5, 'mg/l', '0'),
  (107, 23, 9.5, '°C', '0'),
  (107, 25, 60, '%', '0'),
  (108, 24, 70, '%', '0');

-- 1 June: 2.0 and 3.5 within the day; 3/4 June: one row over both days;
-- 30 June/1 July: one row across the end of the range.
INSERT INTO AQX_Rainfall (Well_ID, Date1, Date2, Rainfall) VALUES
  (1, '2021-06-01 06:00:00', '2021-06-01 07:00:00', 2.0),
  (1, '2021-06-01 10:00:00', '2021-06-01 11:00:00', 3.5),
  (1, '2021-06-03 12:00:00', '2021-06-04 12:00:00', 4.0),
  (1, '2021-06-30 12:00:00', '2021-07-01 12:00:00', 6.0);
