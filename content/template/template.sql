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
-- tblPhraseResults (each phrase's first try in a run) is added by the
-- template tool from its one definition in store/PhraseResultsTable.cpp.
-- One index per result statement of the progress viewer, holding every
-- column: a student's rows lie scattered among everyone else's, and a
-- listing read from the index alone reads a few neighbouring pages instead
-- of one page of the table per row. A user store made from an older
-- template takes these in place of its own when the results viewer opens.
CREATE INDEX idxResultsNameActivity ON tblscores (tName, tActivity, tSubject, textScore, numberScore, nDate, nTime);
CREATE INDEX idxResultsActivitySubject ON tblscores (tActivity, tSubject, tName, textScore, numberScore, nDate, nTime);
CREATE INDEX idxResultsSubjectName ON tblscores (tSubject, tName, tActivity, textScore, numberScore, nDate, nTime);
-- Each distinct name once, in order. The names are walked along the index
-- (the next name after the last one) instead of scanning every result, so the
-- views stay fast in a store of years of results.
CREATE VIEW qryActivities AS
  WITH RECURSIVE names(tActivity) AS (
    SELECT min(tActivity) FROM tblscores
    UNION ALL
    SELECT (SELECT min(tActivity) FROM tblscores WHERE tActivity > names.tActivity)
      FROM names WHERE names.tActivity IS NOT NULL)
  SELECT tActivity FROM names WHERE tActivity IS NOT NULL;
CREATE VIEW qrySubjects AS
  WITH RECURSIVE names(tSubject) AS (
    SELECT min(tSubject) FROM tblscores
    UNION ALL
    SELECT (SELECT min(tSubject) FROM tblscores WHERE tSubject > names.tSubject)
      FROM names WHERE names.tSubject IS NOT NULL)
  SELECT tSubject FROM names WHERE tSubject IS NOT NULL;
