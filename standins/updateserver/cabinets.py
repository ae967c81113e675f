"""The update tests' cabinets: one made with gcab from a tree with
subfolders, the same compressed, and cabinets written here byte by byte
whose names or attributes no honest packer would store."""

import os
import shutil
import struct
import subprocess
import time

# A fixed local time for the files: 2021-03-04 05:06:08 (DOS times count
# seconds in twos).
STAMP = (2021, 3, 4, 5, 6, 8)

TREE = {
    "vrn32data.msi": b"not really an installer package\r\n",
    "readme.txt": b"Vorel update image\r\n",
    "data/words.txt": "点字の辞書\r\n".encode("cp932"),
    "data/deep/nested.bin": bytes(range(256)) * 40,
}


def dos_date_time(stamp):
    y, mo, d, h, mi, s = stamp
    return ((y - 1980) << 9) | (mo << 5) | d, (h << 11) | (mi << 5) | (s // 2)


def write_cabinet(path, entries):
    """An uncompressed single-folder cabinet of (name bytes, data, attribs)."""
    date, tm = dos_date_time(STAMP)
    data = b"".join(e[1] for e in entries)
    blocks = [data[i:i + 32768] for i in range(0, len(data), 32768)] or [b""]
    files = b""
    offset = 0
    for name, content, attribs in entries:
        files += struct.pack("<IIHHHH", len(content), offset, 0, date, tm, attribs) + name + b"\0"
        offset += len(content)
    header_size = 36
    folder_size = 8
    coff_files = header_size + folder_size
    coff_data = coff_files + len(files)
    cfdata = b"".join(struct.pack("<IHH", 0, len(b), len(b)) + b for b in blocks)
    total = coff_data + len(cfdata)
    header = struct.pack("<4sIIIIIBBHHHHH", b"MSCF", 0, total, 0, coff_files, 0, 3, 1, 1, len(entries), 0, 0x1234, 0)
    folder = struct.pack("<IHH", coff_data, len(blocks), 0)
    with open(path, "wb") as f:
        f.write(header + folder + files + cfdata)


def gcab_cabinet(path, tree_root, compress):
    names = []
    for name, content in TREE.items():
        p = os.path.join(tree_root, *name.split("/"))
        os.makedirs(os.path.dirname(p), exist_ok=True)
        with open(p, "wb") as f:
            f.write(content)
        t = time.mktime(STAMP + (0, 0, -1))
        os.utime(p, (t, t))
        names.append(name)
    args = ["gcab", "-c"] + (["-z"] if compress else []) + [os.path.abspath(path)] + names
    subprocess.run(args, cwd=tree_root, check=True)


def make_all(folder):
    """Writes every cabinet into `folder`; answers their names."""
    os.makedirs(folder, exist_ok=True)
    tree = os.path.join(folder, "tree")
    shutil.rmtree(tree, ignore_errors=True)
    gcab_cabinet(os.path.join(folder, "subdirs.cab"), tree, False)
    gcab_cabinet(os.path.join(folder, "mszip.cab"), tree, True)
    hostile = {
        "dotdot": b"..\\escaped.txt",
        "deepdotdot": b"data\\..\\..\\escaped.txt",
        "drive": b"C:\\escaped.txt",
        "rooted": b"\\escaped.txt",
        "unc": b"\\\\server\\share\\escaped.txt",
        "stream": b"a:b",
        "device": b"data\\nul.txt",
    }
    for case, name in hostile.items():
        write_cabinet(os.path.join(folder, case + ".cab"),
                      [(b"first.txt", b"comes before the bad name\r\n", 0x20), (name, b"must not be written\r\n", 0x20)])
    # Read-only, hidden, system and archive stored; only three may stay.
    write_cabinet(os.path.join(folder, "attribs.cab"), [
        (b"readonly.txt", b"read-only and archive\r\n", 0x21),
        (b"hidden\\system.txt", b"hidden, system, archive\r\n", 0x26),
        ("名前.txt".encode("utf-8"), b"a name stored as UTF-8\r\n", 0xA0),
    ])
    # Three blocks of the client's 65,536 bytes and a few more: 44 bytes of
    # header and folder, 24 of the file's entry, 6 data blocks of 8 bytes'
    # header each, 196,608 of data: 196,724 bytes in all.
    write_cabinet(os.path.join(folder, "big.cab"), [(b"big.bin", bytes(i * 31 % 251 for i in range(196608)), 0x20)])
    return sorted(n for n in os.listdir(folder) if n.endswith(".cab"))
