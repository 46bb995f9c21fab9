-- Tables of the template store "Lumivera.tpl". The user store "Users.dat"
-- starts as a copy of it, so it also holds the user tables.
CREATE TABLE tblCaptions (English TEXT, Spanish TEXT);
CREATE TABLE tblMenu (English TEXT, Spanish TEXT, link TEXT, bShow INTEGER NOT NULL DEFAULT 0);
CREATE TABLE tblSystemMessages (English TEXT, Spanish TEXT, link TEXT, bShow INTEGER NOT NULL DEFAULT 0);
-- tblTips gets one text column per edition code, from tips.tsv.

CREATE TABLE tblUsers (
  pkStudentID INTEGER PRIMARY KEY AUTOINCREMENT,
  tFirstname TEXT NOT NULL,
  tLastname TEXT NOT NULL,
  tPassword TEXT,
  nIcon INTEGER NOT NULL DEFAULT 1
);
CREATE TABLE tblscores (
  tName TEXT,
  tActivity TEXT,
  tSubject TEXT,
  textScore TEXT,
  numberScore REAL,
  nDate TEXT,
  nTime TEXT
);
-- One index per result statement of the progress viewer.
CREATE INDEX idxScoresNameActivity ON tblscores (tName, tActivity);
CREATE INDEX idxScoresActivitySubject ON tblscores (tActivity, tSubject);
CREATE INDEX idxScoresSubjectName ON tblscores (tSubject, tName);
CREATE VIEW qryActivities AS
  SELECT DISTINCT tActivity FROM tblscores WHERE tActivity IS NOT NULL ORDER BY tActivity;
CREATE VIEW qrySubjects AS
  SELECT DISTINCT tSubject FROM tblscores WHERE tSubject IS NOT NULL ORDER BY tSubject;
