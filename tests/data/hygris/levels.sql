-- Water levels for the Hygris export, on top of the export fixture (wells
-- 1 GW-101 with the second number 4711, 2 GW-102 / SH-0002, 3 GW-103 without
-- levels, 5 "Projects7"). March 2011 is the range of the golden file.

UPDATE AQX_MSStamm SET KennNr2 = '4711' WHERE ID = 1;
UPDATE AQX_MSStamm SET KennNr2 = '' WHERE ID = 4;

INSERT INTO AQX_LevelComments (CommentID, CommentText, KeyNr) VALUES
  (1, 'zwei', '2'),
  (2, 'drei', '3'),
  (3, 'fünf', '5'),
  (4, 'zwölf', '12');

INSERT INTO AQX_WStand (ID, MesstellenID, DatumZeit, Wasserstand, BezugMP, Quality) VALUES
  (200, 1, '2011-03-05 10:00:00', 12.34, 'N', NULL),
  (201, 1, '2011-03-06 00:00:00', 1.5, 'Y', 'M'),
  (202, 1, '2011-03-07 00:00:00', 1.6, 'Y', 'M'),
  (203, 1, '2011-03-08 00:00:00', 1.7, 'Y', '-'),
  (204, 1, '2011-03-09 00:00:00', NULL, 'Y', NULL),
  (205, 1, '2011-04-01 00:00:00', 1.8, 'Y', NULL),
  (206, 1, '2011-03-31 23:59:59', -0.05, 'N', NULL),
  (207, 1, '2011-03-01 00:00:00', 0.125, 'Y', NULL),
  (208, 1, '2011-02-28 23:59:59', 1.9, 'Y', NULL),
  (210, 2, '2011-03-15 12:00:00', 3, 'N', 'M'),
  (211, 2, '2011-03-16 12:00:00', 123456.78, 'N', 'M'),
  (240, 4, '2011-03-15 12:00:00', 5, 'N', NULL),
  (250, 5, '2011-03-15 12:00:00', 6, 'N', NULL);

-- 201: KeyNr 2 and 3 gives 31; 202: only 2 gives a blank; 207: 12 before 5.
INSERT INTO AQX_Level_Attributes (LA_Date_ID, LA_Attribute_ID) VALUES
  (201, 1),
  (201, 2),
  (202, 1),
  (207, 3),
  (207, 4);
