#!/usr/bin/env python3
# Writes a Russian CP1251 text of about SIZE megabytes with short lines (about 47 bytes a line,
# as in the 100 MB / 2.15 M lines measurement). Deterministic: the same arguments give the same
# bytes. Usage: make_russian_text.py OUT SIZE_MB [--no-breaks]
import random
import sys

out, size_mb = sys.argv[1], float(sys.argv[2])
no_breaks = "--no-breaks" in sys.argv
words = ("съешь же ещё этих мягких французских булок да выпей чаю в чащах юга жил бы цитрус "
         "но фальшивый экземпляр широкая электрификация южных губерний даст мощный толчок "
         "подъёму сельского хозяйства любя съешь щипцы вздохнёт мэр кайф жгуч").split()
rng = random.Random(1251)
target = int(size_mb * 1024 * 1024)
written = 0
with open(out, "wb") as f:
    while written < target:
        line = " ".join(rng.choice(words) for _ in range(rng.randint(3, 10)))
        line = line[0].upper() + line[1:] + rng.choice([".", ",", "!", "?", ""])
        data = (line + (" " if no_breaks else "\r\n")).encode("cp1251")
        f.write(data)
        written += len(data)
