#!/usr/bin/env python3
"""Writes the chat-plus word list of the resource folder from a system word list (Debian's wamerican).

usage: make_chat_words.py WORDS MINUS OUT

WORDS is the system's list, one word a line (/usr/share/dict/american-english); MINUS the chat-minus list of
the resource folder, whose words chat-plus holds too. OUT gets the words of both that are made of the letters
a to z alone (possessives and names with capitals left out), one stem a line, a plural folded into its stem
with the word list's flag S where the flag gives exactly that plural; UTF-16 with its byte-order mark, as the
client reads the lists.
"""
import re
import sys

WORD = re.compile(r"[a-z]+")


def plural(word):
    """The plural the list's flag S makes of a stem (the client's ExpandAffix)."""
    if word[-1] in "sxzh":
        return word + "es"
    if word[-1] == "y" and len(word) > 1 and word[-2] not in "aeiou":
        return word[:-1] + "ies"
    return word + "s"


def read_minus(path):
    with open(path, "rb") as raw:
        data = raw.read()
    text = data.decode("utf-16") if data[:2] in (b"\xff\xfe", b"\xfe\xff") else data.decode("latin-1")
    return {line.split("/")[0].strip().lower() for line in text.splitlines() if line.strip()}


def main(arguments):
    if len(arguments) != 3:
        sys.stderr.write(__doc__)
        return 2
    words_path, minus_path, out_path = arguments
    with open(words_path, encoding="utf-8", errors="replace") as source:
        words = {line.strip() for line in source if WORD.fullmatch(line.strip())}
    words |= {word for word in read_minus(minus_path) if WORD.fullmatch(word)}
    if not words:
        sys.stderr.write("make_chat_words: no words in %s\n" % words_path)
        return 1
    plurals = {plural(word) for word in words if plural(word) in words}
    # A plural goes with its stem's flag, unless it has a plural of its own to carry.
    stems = [word + ("/S" if plural(word) in words else "") for word in sorted(words)
             if word not in plurals or plural(word) in words]
    text = "\r\n".join(stems) + "\r\n"
    with open(out_path, "wb") as out:
        out.write(b"\xff\xfe" + text.encode("utf-16-le"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
