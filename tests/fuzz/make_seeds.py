#!/usr/bin/env python3
"""Writes the fuzz targets' seed corpora (tests/fuzz/corpus/) from the shipped
content: subject texts and the virtual folder of content/, the store tables
the tools create, the activity pictures' sources, and short wave sounds made
here (the shipped recordings are too large to be small seeds).

Store seeds are SQL texts: the fuzz targets build an encrypted store from
them, so mutations change tables, values and types rather than ciphertext.
Run it again after a change of the content or the tables:

    python3 tests/fuzz/make_seeds.py
"""

import math
import os
import struct

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CORPUS = os.path.join(TOP, "tests", "fuzz", "corpus")
CONTENT = os.path.join(TOP, "content")


def wave(rate=8000, bits=16, channels=1, samples=120, extensible=False, riff_size=None, data_size=None):
    frames = bytearray()
    for i in range(samples):
        value = math.sin(2 * math.pi * 440 * i / rate)
        for _ in range(channels):
            if bits == 8:
                frames += struct.pack("<B", int(128 + 100 * value))
            else:
                frames += struct.pack("<h", int(12000 * value))
    block = channels * bits // 8
    if extensible:
        guid = struct.pack("<H", 1) + bytes([0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71])
        fmt = struct.pack("<HHIIHHHHI", 0xFFFE, channels, rate, rate * block, block, bits, 22, bits, 0) + guid
    else:
        fmt = struct.pack("<HHIIHH", 1, channels, rate, rate * block, block, bits)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt
    body += b"data" + struct.pack("<I", len(frames) if data_size is None else data_size) + frames
    return b"RIFF" + struct.pack("<I", len(body) if riff_size is None else riff_size) + body


def sql_text(text):
    return "'" + text.replace("'", "''") + "'"


def sql_blob(data):
    return "X'" + data.hex().upper() + "'"


def write(target, name, data):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode("utf-8"))


def subject_rows(name):
    rows = []
    with open(os.path.join(CONTENT, "subjects", "kzrspa", name + ".txt"), encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line and not line.startswith("#"):
                rows.append(line.split("|"))
    return rows


def subject_sql(name, code="kzrspa", phrases=3):
    lines = [
        "CREATE TABLE tblPhrases (pkPhraseNo INTEGER PRIMARY KEY, tPhrase TEXT, tTranslation TEXT, "
        "tTranslation2 TEXT, bsound BLOB);",
        "CREATE TABLE tblProperties (tProgramCode TEXT);",
    ]
    for number, (phrase, translation, translation2) in enumerate(subject_rows(name)[:phrases], start=1):
        sound = wave(samples=60 + 20 * number, bits=8 if number % 2 else 16)
        lines.append("INSERT INTO tblPhrases VALUES (%d, %s, %s, %s, %s);" % (
            number, sql_text(phrase), sql_text(translation), sql_text(translation2), sql_blob(sound)))
    lines.append("INSERT INTO tblProperties VALUES (%s);" % sql_text(code))
    return "\n".join(lines) + "\n"


def virtual_sql():
    with open(os.path.join(CONTENT, "template", "custom.sql"), encoding="utf-8") as f:
        schema = "".join(line for line in f if not line.startswith("--"))
    lines = [schema.strip()]
    parent = 0
    with open(os.path.join(CONTENT, "virtual", "kzrspa", "My First Picks.txt"), encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            if line.startswith("["):
                parent += 1
                lines.append("INSERT INTO tblParents (tName) VALUES (%s);" % sql_text(line.strip("[]")))
                continue
            file_name, number = line.split("|")
            rows = subject_rows(file_name[:-4])
            phrase, translation, translation2 = rows[int(number) - 1]
            lines.append(
                "INSERT INTO tblPhrases (fkParent, tfilename, nPhraseNo, tPhrase, tTranslation, tTranslation2) "
                "VALUES (%d, %s, %s, %s, %s, %s);" % (parent, sql_text(file_name), number, sql_text(phrase),
                                                       sql_text(translation), sql_text(translation2)))
    return "\n".join(lines) + "\n"


def activity_config_sql():
    art = os.path.join(TOP, "activities", "art")
    with open(os.path.join(art, "button.svg"), "rb") as f:
        normal = f.read()
    with open(os.path.join(art, "button_on.svg"), "rb") as f:
        highlighted = f.read()
    return ("CREATE TABLE tblImages (bEnglish BLOB, bSpanish BLOB);\n"
            "INSERT INTO tblImages VALUES (%s, %s);\n"
            "INSERT INTO tblImages VALUES (%s, %s);\n" % (
                sql_blob(normal[:400]), sql_blob(normal[:400]), sql_blob(highlighted[:400]),
                sql_blob(highlighted[:400])))


def hand_off(phrases):
    rows = subject_rows("Greetings")[:phrases]
    lines = ["4242", "kzrspa", "Lumivera Spanish", "English", "Spanish", "Ana O'Brien", "Greetings",
             str(len(rows)), "/nonexistent/Users.dat"] + ["EMPTY"] * 5 + [" 0 "]
    for number, (phrase, translation, translation2) in enumerate(rows, start=1):
        # The fuzz target writes s1.wav to s3.wav beside the hand-off.
        lines += ['"%s"' % phrase, '"%s"' % translation, '"%s"' % translation2, '"s%d.wav"' % number]
    return "\r\n".join(lines) + "\r\n"


def results_csv():
    # As an export writes it, with a quoted name, a guarded formula and a
    # number in its shortest form; then a hand-made one with the columns in
    # another order and case, an extra column, LF and CR line ends.
    exported = ("\ufefftName,tActivity,tSubject,textScore,numberScore,nDate,nTime\r\n"
                "Ann,Flashcards,Greetings,8/10,80,46000,0.5\r\n"
                "\"O'Neil, Ann\",Memory,\"Say \"\"hi\"\"\",'=1+1,66.66666666666667,,\r\n")
    by_hand = ("NTIME,ntime,tname,tactivity,tsubject,textscore,numberscore,ndate,extra\n"
               "1,2,B\u00e1rbara,Quiz,At The Airport,,'-5,46001,x\r"
               "\"a\nb\",,,,,,1e300,,\n")
    return exported, by_hand


def main():
    write("subject", "greetings.sql", subject_sql("Greetings"))
    write("subject", "weather-other-edition.sql", subject_sql("Weather", code="kzrfre", phrases=2))
    write("subject", "null-code.sql", subject_sql("Family", phrases=1).replace("VALUES ('kzrspa')", "VALUES (NULL)"))
    write("virtual", "my-first-picks.sql", virtual_sql())
    write("activity_config", "buttons.sql", activity_config_sql())
    write("handoff", "three-phrases.txt", hand_off(3))
    write("handoff", "one-phrase.txt", hand_off(1))
    write("phrase_sources", "three.src", "4242\r\n3\r\n4\tGreetings.spa\r\n2\tAt_The_Hotel.spa\r\n0\t\r\n")
    write("update_notice", "no.txt", "NO,You have the latest version.\r\n")
    write("update_notice", "yes.txt", "Lumivera notice\nYES, Version 2 is out: please update.\n\n")
    exported, by_hand = results_csv()
    write("results_csv", "two-rows.csv", exported)
    write("results_csv", "columns-reordered.csv", by_hand)
    write("results_csv", "phrase-results.csv",
          "\ufefftName,tFile,nPhraseNo,tActivity,nFirstTry,nDate,nTime\r\n"
          "Ann,Greetings.spa,3,Flashcards,0,2026-12-01,10:00:00\r\n"
          "\"O'Neil, Ann\",Food.spa,1,Pairs,100,,\r\n")
    write("wave", "pcm8.wav", wave(bits=8))
    write("wave", "pcm16-stereo.wav", wave(channels=2, samples=50))
    write("wave", "extensible.wav", wave(extensible=True, samples=40))
    write("wave", "placeholder-sizes.wav", wave(samples=40, riff_size=0xFFFFFFFF, data_size=0))


if __name__ == "__main__":
    main()
