-- Levels, analyses and withdrawals for the WaFIS export, on top of the export
-- fixture (wells 1 GW-101 at 12.5 m, 2 GW-102 at 10.25 m, 3 GW-103 without
-- measuring-point height, 4 GW-104, 5 Projects7; parameters 1 NO3, 2 Cl,
-- 3 T, 4 Fe, 5 SO4; sampling events of May and June 2010).

-- WaFIS keys in KeyNr2 (letter case differs from the parameter database on
-- purpose); SO4 has a key the parameter database does not know; T and the
-- new PH and LF are on-site parameters (temperature, pH, conductivity).
UPDATE AQX_Paramet SET KeyNr2 = 'no3', StandardEinheit = 'mg/l' WHERE ID = 1;
UPDATE AQX_Paramet SET KeyNr2 = 'Cl', StandardEinheit = 'mg/l' WHERE ID = 2;
UPDATE AQX_Paramet SET IsOnsiteParam = 'Y', ParamType = 2, StandardEinheit = '°C' WHERE ID = 3;
UPDATE AQX_Paramet SET KeyNr2 = 'FE', StandardEinheit = 'mg/l' WHERE ID = 4;
UPDATE AQX_Paramet SET KeyNr2 = 'SO4X', StandardEinheit = 'mg/l' WHERE ID = 5;
INSERT INTO AQX_Paramet (ID, ParameterKuerzel, ParameterName, AllowNegative, IsOnsiteParam, ParamType, StandardEinheit, KeyNr2) VALUES
  (31, 'PH', 'pH-Wert', 'N', 'Y', 3, '-', NULL),
  (32, 'LF', 'Leitfähigkeit', 'N', 'Y', 4, 'mS/m', NULL),
  (33, 'MN', 'Mangan', 'N', 'N', 0, 'mg/l', NULL);

INSERT INTO AQX_SampleTurbidity (Turbidity, KeyNr) VALUES ('trüb', 'TR');

INSERT INTO AQX_Analysen (DatumID, ParameterID, Messwert, Einheit, Zusatz) VALUES
  (10, 31, 7.2, '-', '0'),
  (10, 32, 55, 'mS/m', '0'),
  (12, 32, 600, 'µS/cm', '0'),
  (12, 33, 0.5, 'mg/l', '0'),
  (12, 99, 1.0, 'mg/l', '0');
UPDATE AQX_MeasDate SET Depth = 12.5 WHERE ID = 12;
UPDATE AQX_Proben SET SampleDescription = 'Probe; klar und sehr lang beschrieben, länger als vierzig Zeichen' WHERE DatumID = 10;
INSERT INTO AQX_Proben (DatumID, Truebung, SampleDescription) VALUES (12, 'trüb', 'Pumpe; neu');

INSERT INTO AQX_WStand (ID, MesstellenID, DatumZeit, Wasserstand, BezugMP, Quality) VALUES
  (400, 1, '2021-06-01 08:30:00', 1.234, 'Y', NULL),
  (401, 1, '2021-06-15 12:00:00', 2.5, 'Y', 'R'),
  (402, 1, '2021-06-20 00:00:00', 3.0, 'Y', '+'),
  (403, 1, '2021-06-30 23:59:59', 2.0, 'Y', 'B'),
  (404, 1, '2021-07-01 00:00:00', 2.0, 'Y', NULL),
  (405, 1, '2021-06-10 00:00:00', 2.0, 'Y', '-'),
  (410, 3, '2021-06-05 10:00:00', 7.0, 'N', NULL),
  (411, 2, '2021-06-02 10:00:00', 8.25, 'N', NULL);

-- Withdrawals: 1 a rate of 1 l/s from 1 January 2021; 2 counter readings;
-- 3 a rate unit without factors; 4 quantities (one without end); 5 no kind.
UPDATE AQX_MSStamm SET QArt = '2', QEinheit = '1' WHERE ID = 1;
UPDATE AQX_MSStamm SET QArt = '0', QEinheit = '0' WHERE ID = 2;
UPDATE AQX_MSStamm SET QArt = '2', QEinheit = '5' WHERE ID = 3;
UPDATE AQX_MSStamm SET QArt = '1', QEinheit = '0' WHERE ID = 4;
UPDATE AQX_MSStamm SET QArt = NULL, QEinheit = NULL WHERE ID = 5;
INSERT INTO AQX_Rates (MesstellenID, Datum1, Datum2, QWert) VALUES
  (1, '2021-01-01 00:00:00', NULL, 1.0),
  (2, '2021-01-01 00:00:00', NULL, 100),
  (2, '2021-03-01 00:00:00', NULL, 690),
  (3, '2021-01-01 00:00:00', NULL, 5),
  (4, '2021-02-01 00:00:00', '2021-03-01 00:00:00', 28),
  (4, '2021-05-01 00:00:00', NULL, 99);
