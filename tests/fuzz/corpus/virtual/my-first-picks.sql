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
INSERT INTO tblParents (tName) VALUES ('Essentials');
INSERT INTO tblPhrases (fkParent, tfilename, nPhraseNo, tPhrase, tTranslation, tTranslation2) VALUES (1, 'Greetings.spa', 1, 'Hola, ¿qué tal?', 'Hi, how are you?', 'Hello, how''s it going?');
INSERT INTO tblPhrases (fkParent, tfilename, nPhraseNo, tPhrase, tTranslation, tTranslation2) VALUES (1, 'Greetings.spa', 7, 'Mucho gusto.', 'Nice to meet you.', 'Pleased to meet you.');
INSERT INTO tblPhrases (fkParent, tfilename, nPhraseNo, tPhrase, tTranslation, tTranslation2) VALUES (1, 'Numbers_And_Time.spa', 1, '¿Qué hora es?', 'What time is it?', 'What''s the time?');
INSERT INTO tblPhrases (fkParent, tfilename, nPhraseNo, tPhrase, tTranslation, tTranslation2) VALUES (1, 'Shopping.spa', 1, '¿Cuánto cuesta esto?', 'How much does this cost?', 'How much is this?');
INSERT INTO tblPhrases (fkParent, tfilename, nPhraseNo, tPhrase, tTranslation, tTranslation2) VALUES (1, 'Directions.spa', 6, '¿Está lejos?', 'Is it far?', 'Is it a long way?');
INSERT INTO tblPhrases (fkParent, tfilename, nPhraseNo, tPhrase, tTranslation, tTranslation2) VALUES (1, 'At_The_Restaurant.spa', 10, '¿Dónde está el baño?', 'Where is the bathroom?', 'Where''s the restroom?');
INSERT INTO tblPhrases (fkParent, tfilename, nPhraseNo, tPhrase, tTranslation, tTranslation2) VALUES (1, 'Health.spa', 2, 'Necesito un médico.', 'I need a doctor.', 'I need to see a doctor.');
INSERT INTO tblParents (tName) VALUES ('Eating Out');
INSERT INTO tblPhrases (fkParent, tfilename, nPhraseNo, tPhrase, tTranslation, tTranslation2) VALUES (2, 'At_The_Restaurant.spa', 1, 'Una mesa para dos, por favor.', 'A table for two, please.', 'We''d like a table for two, please.');
INSERT INTO tblPhrases (fkParent, tfilename, nPhraseNo, tPhrase, tTranslation, tTranslation2) VALUES (2, 'At_The_Restaurant.spa', 2, '¿Me trae la carta, por favor?', 'Could you bring me the menu, please?', 'Can I see the menu, please?');
INSERT INTO tblPhrases (fkParent, tfilename, nPhraseNo, tPhrase, tTranslation, tTranslation2) VALUES (2, 'At_The_Restaurant.spa', 3, '¿Qué me recomienda?', 'What do you recommend?', 'What would you suggest?');
INSERT INTO tblPhrases (fkParent, tfilename, nPhraseNo, tPhrase, tTranslation, tTranslation2) VALUES (2, 'Food_And_Drink.spa', 3, 'Un vaso de agua, por favor.', 'A glass of water, please.', 'Could I have a glass of water, please?');
INSERT INTO tblPhrases (fkParent, tfilename, nPhraseNo, tPhrase, tTranslation, tTranslation2) VALUES (2, 'At_The_Restaurant.spa', 7, 'Está delicioso.', 'It''s delicious.', 'This tastes wonderful.');
INSERT INTO tblPhrases (fkParent, tfilename, nPhraseNo, tPhrase, tTranslation, tTranslation2) VALUES (2, 'At_The_Restaurant.spa', 8, 'La cuenta, por favor.', 'The bill, please.', 'Could we have the check, please?');
