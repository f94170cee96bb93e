-- Project catalog: Projects.sqlite in the administration directory. SQLite only.
-- One row per project; DatenbankVerzeichnis names the SQLite project database
-- file (or a folder holding AQUENTA.sqlite) or, for a server, the data source.
-- DBFormat is "SQLITE", "POSTGRESQL", "MSSQL", "ORACLE" or "MSACCESS".
-- CryptedPassword holds an enciphered password as Base64 text. LoginPrompt is 0/1.

CREATE TABLE Gebiete (
  Gebietsname VARCHAR(100) COLLATE NOCASE,
  DatenbankVerzeichnis VARCHAR(255),
  DBFormat VARCHAR(20) COLLATE NOCASE,
  DBUsername VARCHAR(50),
  DBPassword VARCHAR(50),
  CryptedPassword VARCHAR(255),
  LoginPrompt INTEGER DEFAULT 0,
  AblageVerzeichnis VARCHAR(255),
  Graphic_Dir VARCHAR(255),
  Map_Dir VARCHAR(255),
  Pict_Dir VARCHAR(255),
  Geol_Dir VARCHAR(255),
  Casing_Dir VARCHAR(255),
  Siteplan_Dir VARCHAR(255),
  Report_Dir VARCHAR(255)
);
