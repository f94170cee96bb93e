-- Wells whose first number is the same or empty, on top of the export
-- fixture, stored in an order that is not the order of their IDs; the update
-- moves the first rows behind the others on PostgreSQL, so neither the
-- table's order nor the order of storing is the IDs'. Each has one level in
-- March 2011 under a second number of its own.

INSERT INTO AQX_MSStamm (ID, KennNr, KennNr2, Bezeichnung, HoeheMP, QArt, QEinheit) VALUES
  (9, 'GW-200', 'HY-9', 'Brunnen 9', 10, 'W', 'M'),
  (7, 'GW-200', 'HY-7', 'Brunnen 7', 10, 'W', 'M'),
  (11, '', 'HY-11', 'Brunnen 11', 10, 'W', 'M'),
  (6, 'GW-200', 'HY-6', 'Brunnen 6', 10, 'W', 'M'),
  (10, NULL, 'HY-10', 'Brunnen 10', 10, 'W', 'M'),
  (8, '', 'HY-8', 'Brunnen 8', 10, 'W', 'M'),
  (12, NULL, 'HY-12', 'Brunnen 12', 10, 'W', 'M');

UPDATE AQX_MSStamm SET HoeheMP = 11 WHERE ID IN (9, 7, 11);

INSERT INTO AQX_WStand (ID, MesstellenID, DatumZeit, Wasserstand, BezugMP, Quality) VALUES
  (309, 9, '2011-03-09 12:00:00', 9, 'N', NULL),
  (307, 7, '2011-03-07 12:00:00', 7, 'N', NULL),
  (311, 11, '2011-03-11 12:00:00', 11, 'N', NULL),
  (306, 6, '2011-03-06 12:00:00', 6, 'N', NULL),
  (310, 10, '2011-03-10 12:00:00', 10, 'N', NULL),
  (308, 8, '2011-03-08 12:00:00', 8, 'N', NULL),
  (312, 12, '2011-03-12 12:00:00', 12, 'N', NULL);
