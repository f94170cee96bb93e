-- Water levels for the Erftverband export, on top of the export fixture
-- (wells 1 GW-101, 2 GW-102, 3 GW-103 without levels, 5 "Projects7" with a
-- key of nine characters). March 2020 is the range of the golden file.

INSERT INTO AQX_LevelComments (CommentID, CommentText, KeyNr) VALUES
  (1, 'Brunnen trocken', 'A'),
  (2, 'Messung gestört', 'XY'),
  (3, 'ohne Schlüssel', ' '),
  (4, 'ohne Nummer', NULL);

INSERT INTO AQX_WStand (ID, MesstellenID, DatumZeit, Wasserstand, BezugMP, Quality) VALUES
  (100, 1, '2020-03-01 00:00:00', 0.125, 'Y', NULL),
  (101, 1, '2020-03-05 08:30:00', 0.375, 'Y', 'M'),
  (102, 1, '2020-03-10 12:00:00', 2.4, 'Y', '-'),
  (103, 1, '2020-03-31 23:59:59', -0.12, 'Y', NULL),
  (104, 1, '2020-04-01 00:00:00', 1.0, 'Y', NULL),
  (105, 1, '2020-02-29 23:59:59', 1.5, 'Y', NULL),
  (106, 1, '2020-03-15 00:00:00', 3.3, 'N', NULL),
  (107, 1, '2020-03-20 00:00:00', NULL, 'Y', NULL),
  (108, 1, '2020-03-21 00:00:00', 2.4, 'Y', NULL),
  (110, 2, '2020-03-02 06:00:00', 12.345, 'Y', NULL),
  (111, 2, '2020-03-03 06:00:00', 1.245, 'Y', NULL),
  (112, 2, '2020-03-04 06:00:00', 99999.99, 'Y', NULL),
  (120, 5, '2020-03-02 06:00:00', 4.5, 'Y', NULL);

-- 101: "A" before "XY"; 102: a blank key and one without number before "XY";
-- 108: only a blank key.
INSERT INTO AQX_Level_Attributes (LA_Date_ID, LA_Attribute_ID) VALUES
  (101, 2),
  (101, 1),
  (102, 3),
  (102, 4),
  (102, 2),
  (108, 3);
