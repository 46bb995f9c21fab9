-- Tables of "custom.tpl", the template of every virtual subject file.
CREATE TABLE tblParents (nParent INTEGER PRIMARY KEY AUTOINCREMENT, tName TEXT);
CREATE TABLE tblPhrases (
  pkPhraseNo INTEGER PRIMARY KEY AUTOINCREMENT,
  fkParent INTEGER,
  tfilename TEXT,
  nPhraseNo INTEGER,
  tPhrase TEXT,
  tTranslation TEXT,
  tTranslation2 TEXT
);
CREATE INDEX idxPhrasesParent ON tblPhrases (fkParent);
