-- Levels for the annual water-level report (hydrological year 2021 from
-- November 2020, reference day Wednesday, tolerance one day). Valid on
-- SQLite and PostgreSQL.
--  P-1  gauge, depths below the measuring point, a new measuring-point
--       height from June 2021; two levels at the same distance, an invalid
--       level ('-'), a level just outside the tolerance, a level without
--       value and one after the report's end.
--  B-1  production well, stored elevations: rest (R) and operating (B)
--       levels, a level of another quality that a well report leaves out.
--  P-3  gauge without measuring-point height: its levels have no depth and
--       are not reported.

INSERT INTO AQX_MSStamm (ID, KennNr, KennNr2, Bezeichnung, HoeheMP, QArt, QEinheit) VALUES
  (1, 'P-1', 'DE-0001', 'Pegel Auenweg', 50, 'P', 'M'),
  (2, 'B-1', 'DE-0002', 'Brunnen Mühlbach', 40, 'W', 'M'),
  (3, 'P-3', 'DE-0003', 'Pegel ohne Höhe', NULL, 'P', 'M');

INSERT INTO AQX_HChange (MesstellenID, DatumAenderung, NeueHoeheMP, NeueHoeheOKG) VALUES
  (1, '2021-06-01 00:00:00', 50.5, 49.5);

INSERT INTO AQX_WStand (ID, MesstellenID, DatumZeit, Wasserstand, BezugMP, Quality) VALUES
  (1, 1, '2020-11-04 10:00:00', 3.2, 'Y', 'G'),
  (2, 1, '2020-11-04 14:00:00', 3.3, 'Y', 'G'),
  (3, 1, '2020-11-11 12:00:00', 3.4, 'Y', '-'),
  (4, 1, '2020-11-12 06:00:00', 3.5, 'Y', 'G'),
  (5, 1, '2020-11-19 13:00:00', 3.6, 'Y', 'G'),
  (6, 1, '2021-01-13 12:00:00', 2.9, 'Y', 'G'),
  (7, 1, '2021-01-20 12:00:00', NULL, 'Y', 'G'),
  (8, 1, '2021-06-16 08:00:00', 4.1, 'Y', 'G'),
  (9, 1, '2021-10-27 12:00:00', 3, 'Y', 'G'),
  (10, 1, '2021-11-03 12:00:00', 9.9, 'Y', 'G'),
  (20, 2, '2020-11-04 12:00:00', 35, 'N', 'R'),
  (21, 2, '2020-11-11 11:00:00', 33, 'N', 'B'),
  (22, 2, '2020-11-18 12:00:00', 34, 'N', 'X'),
  (23, 2, '2020-11-18 20:00:00', 34.5, 'N', 'R'),
  (24, 2, '2020-11-25 12:00:00', 33.5, 'N', 'B'),
  (25, 2, '2021-05-05 12:00:00', 32, 'N', 'B'),
  (26, 2, '2021-05-12 12:00:00', 34.25, 'N', 'R'),
  (30, 3, '2020-11-04 12:00:00', 5, 'Y', 'G');
