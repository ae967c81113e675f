#!/usr/bin/env python3
"""Writes kbl/base/CodeTables.cpp, the constant code tables of the converters.

Run from the repository root at development time:  python3 kbl/gen/gen_code_tables.py
The output is committed; the build does not run this script.

Sources on a development machine:
- Python's own codecs: shift_jis (JIS X 0201 + JIS X 0208), cp932, cp1252 and
  iso8859_N, adjusted where our tables follow the older published mappings:
  Shift_JIS single bytes 0x5C/0x7E are the yen sign and overline, 0x815F is
  the reverse solidus; ISO 8859-7 has no euro, drachma or ypogegrammeni;
  ISO 8859-8 has OVERLINE at 0xAF and nothing at 0xFD/0xFE.
- glibc's iconv (EUC-JP-MS and CP932) for the vendor extension rows that
  code page 932 and EUC-JP-MS place differently.
"""
import subprocess, sys, os

OUT = os.path.join(os.path.dirname(__file__), '..', 'base', 'CodeTables.cpp')

def dec1(codec, b):
    try:
        s = bytes(b).decode(codec)
    except UnicodeDecodeError:
        return None
    return ord(s) if len(s) == 1 and ord(s) < 0x10000 else None

# --- Shift_JIS: 7037 codes.
sjis = {}
for b in range(0x20, 0x7F):
    sjis[b] = b
sjis[0x5C] = 0x00A5
sjis[0x7E] = 0x203E
for b in range(0xA1, 0xE0):
    sjis[b] = dec1('shift_jis', [b])
for b1 in list(range(0x81, 0xA0)) + list(range(0xE0, 0xF0)):
    for b2 in range(0x40, 0xFD):
        u = dec1('shift_jis', [b1, b2])
        if u is not None:
            sjis[(b1 << 8) | b2] = u
sjis[0x815F] = 0x005C
assert len(sjis) == 7037, len(sjis)

ucs2_to_sjis = {}
for k, u in sjis.items():
    assert u not in ucs2_to_sjis
    ucs2_to_sjis[u] = k

def sjis_to_jis(s):
    s1, s2 = s >> 8, s & 0xFF
    if s2 >= 0x9F:
        j1 = (2 * s1 - (0xE0 if s1 >= 0xE0 else 0x60)) & 0x7F
        j2 = s2 - 0x7E
    else:
        j1 = (2 * s1 - (0xE1 if s1 >= 0xE0 else 0x61)) & 0x7F
        j2 = (s2 + (0x61 if s2 < 0x7F else 0x60)) & 0x7F
    return (j1 << 8) | j2

ucs2_to_jis = {u: sjis_to_jis(k) for k, u in sjis.items() if k > 0xFF}
assert len(ucs2_to_jis) == 6879
assert ucs2_to_jis[0x5C] == 0x2140
ucs2_to_iso2022jp = dict(ucs2_to_jis)
for c in range(0x20, 0x7E):
    if c != 0x5C:
        ucs2_to_iso2022jp[c] = c
ucs2_to_iso2022jp[0xA5] = 0x5C
ucs2_to_iso2022jp[0x203E] = 0x7E
assert len(ucs2_to_iso2022jp) == 6974

# --- Code page 932: 7915 codes, no user area, no 0x80/0xA0/0xFD-0xFF.
cp932 = {}
for b in range(0x00, 0x80):
    cp932[b] = b
for b in range(0xA1, 0xE0):
    cp932[b] = dec1('cp932', [b])
for b1 in list(range(0x81, 0xA0)) + list(range(0xE0, 0xF0)) + list(range(0xFA, 0xFD)):
    for b2 in range(0x40, 0xFD):
        u = dec1('cp932', [b1, b2])
        if u is not None:
            cp932[(b1 << 8) | b2] = u
assert len(cp932) == 7915, len(cp932)
# A character with several codes takes the highest of them.
ucs2_to_cp932 = {}
for k in sorted(cp932):
    ucs2_to_cp932[cp932[k]] = k
assert len(ucs2_to_cp932) == 7517, len(ucs2_to_cp932)
assert ucs2_to_cp932[0x2252] == 0x8790 and ucs2_to_cp932[0x2160] == 0xFA4A
assert ucs2_to_cp932[0x2170] == 0xFA40 and ucs2_to_cp932[0xFFE2] == 0xFA54
# Shift_JIS text decodes its single bytes 0x5C and 0x7E to the yen sign and
# the overline; code page 932 has no other code for them, so they go back to
# the ASCII bytes instead of being lost on the way from Shift_JIS.
ucs2_to_cp932[0x00A5] = 0x5C
ucs2_to_cp932[0x203E] = 0x7E

# --- Single-byte tables.
PARTS = [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 14, 15]
iso = {}
for p in PARTS:
    t = []
    for b in range(256):
        u = b if b < 0xA0 else dec1('iso8859_%d' % p, [b])
        t.append(0xFFFF if u is None else u)
    if p == 7:
        for b in (0xA4, 0xA5, 0xAA):
            t[b] = 0xFFFF
    if p == 8:
        t[0xAF] = 0x203E
        t[0xFD] = t[0xFE] = 0xFFFF
    iso[p] = t
undefined = {p: sum(1 for x in iso[p] if x == 0xFFFF) for p in PARTS}
assert undefined[3] == 7 and undefined[6] == 45 and undefined[7] == 6 and undefined[8] == 38, undefined
assert all(undefined[p] == 0 for p in PARTS if p not in (3, 6, 7, 8))

cp1252 = {}
for b in range(256):
    u = dec1('cp1252', [b])
    if u is not None:
        cp1252[b] = u
assert len(cp1252) == 251 and all(b not in cp1252 for b in (0x81, 0x8D, 0x8F, 0x90, 0x9D))
ucs2_to_cp1252 = {u: b for b, u in cp1252.items()}
assert len(ucs2_to_cp1252) == 251

# --- Vendor rows between code page 932 and EUC-JP-MS, from glibc's iconv.
def iconv(data, frm, to):
    p = subprocess.run(['iconv', '-f', frm, '-t', to], input=data, capture_output=True)
    return p.stdout if p.returncode == 0 else None

ext_codes = []
for b1 in list(range(0xED, 0xEF)) + list(range(0xF0, 0xFA)) + list(range(0xFA, 0xFD)):
    for b2 in range(0x40, 0xFD):
        if b2 == 0x7F:
            continue
        code = (b1 << 8) | b2
        if b1 in (0xED, 0xEE, 0xFA, 0xFB, 0xFC) and code not in cp932:
            continue
        ext_codes.append(code)
blob = iconv(b''.join(bytes([c >> 8, c & 0xFF]) for c in ext_codes), 'CP932', 'EUC-JP-MS')
assert blob is not None
cp932_to_eucms = []
i = 0
for code in ext_codes:
    n = 3 if blob[i] == 0x8F else 2
    e = int.from_bytes(blob[i:i + n], 'big')
    i += n
    cp932_to_eucms.append((code, e))
assert i == len(blob)
eucms_to_cp932 = {}
for code, e in cp932_to_eucms:
    if e in eucms_to_cp932:
        continue
    back = iconv(e.to_bytes(3 if e > 0xFFFF else 2, 'big'), 'EUC-JP-MS', 'CP932')
    assert back is not None and len(back) == 2
    eucms_to_cp932[e] = int.from_bytes(back, 'big')

# --- Sparse tables: top records per high byte, block records per 16 codes.
def sparse(name, mapping, comment):
    keys = sorted(mapping)
    assert all(0 <= k <= 0xFFFF for k in keys)
    values, blocks, top = [], [], []
    for hi in range(256):
        tb, tbase = 0, len(blocks)
        for n in range(16):
            bb, bbase = 0, len(values)
            for k in range(16):
                code = (hi << 8) | (n << 4) | k
                if code in mapping:
                    v = mapping[code]
                    assert 0 <= v < 0xFFFF
                    bb |= 1 << k
                    values.append(v)
            if bb:
                tb |= 1 << n
                blocks.append((bb, bbase))
        top.append((tb, tbase if tb else 0))
    out = ['// %s: %d codes.' % (comment, len(keys))]
    out.append('static const unsigned short %sValues[%d] = {' % (name, len(values)))
    out += wrap(['0x%04X' % v for v in values])
    out.append('};')
    out.append('static const SparseRecord %sBlocks[%d] = {' % (name, len(blocks)))
    out += wrap(['{0x%04X, %d}' % b for b in blocks], 6)
    out.append('};')
    out.append('static const SparseRecord %sTop[256] = {' % name)
    out += wrap(['{0x%04X, %d}' % t for t in top], 6)
    out.append('};')
    out.append('const SparseTable %s = {%sValues, %sBlocks, %sTop};' % (name, name, name, name))
    out.append('')
    return out

def wrap(items, per=10):
    return ['    ' + ', '.join(items[i:i + per]) + ',' for i in range(0, len(items), per)]

lines = [
    '// Generated by kbl/gen/gen_code_tables.py; do not edit by hand.',
    '// The sources of each table are named in the script.',
    '#include "kbl/base/CodeTables.h"',
    '',
    'namespace KBL {',
    '',
]
lines += sparse('sjisToUcs2Table', sjis, 'Shift_JIS code to UCS-2')
lines += sparse('ucs2ToSjisTable', ucs2_to_sjis, 'UCS-2 to Shift_JIS code, the inverse of the above')
lines += sparse('ucs2ToJisTable', ucs2_to_jis, 'UCS-2 to 7-bit JIS X 0208 row and cell')
lines += sparse('ucs2ToIso2022JpTable', ucs2_to_iso2022jp, 'UCS-2 to ISO-2022-JP code (JIS X 0208 and JIS-Roman)')
lines += sparse('cp932ToUcs2Table', cp932, 'Code page 932 code to UCS-2')
lines += sparse('ucs2ToCp932Table', ucs2_to_cp932, 'UCS-2 to code page 932 code (the highest of several codes)')
lines += sparse('ucs2ToLatin1Table', {u: u for u in range(256)}, 'UCS-2 to ISO 8859-1')
lines += sparse('cp1252ToUcs2Table', cp1252, 'Code page 1252 byte to UCS-2')
lines += sparse('ucs2ToCp1252Table', ucs2_to_cp1252, 'UCS-2 to code page 1252 byte')
for p in PARTS[1:]:
    inv = {}
    for b, u in enumerate(iso[p]):
        if u != 0xFFFF:
            assert u not in inv
            inv[u] = b
    lines += sparse('ucs2To8859_%dTable' % p, inv, 'UCS-2 to ISO 8859-%d' % p)
lines.append('const unsigned short iso8859DecodingTables[13][256] = {')
for p in PARTS:
    lines.append('    { // ISO 8859-%d' % p)
    lines += ['    ' + l for l in wrap(['0x%04X' % v for v in iso[p]], 12)]
    lines.append('    },')
lines.append('};')
lines.append('')
lines.append('const SparseTable* const ucs2To8859Tables[13] = {')
lines.append('    &ucs2ToLatin1Table, ' + ', '.join('&ucs2To8859_%dTable' % p for p in PARTS[1:]) + ',')
lines.append('};')
lines.append('')
lines.append('// Code page 932 vendor rows (NEC-selected IBM extensions, user area, IBM')
lines.append('// extensions) and their EUC-JP-MS codes, sorted by the code page 932 code.')
lines.append('const VendorCodePair cp932ToEucJpMsTable[%d] = {' % len(cp932_to_eucms))
lines += wrap(['{0x%04X, 0x%06X}' % pr for pr in cp932_to_eucms], 6)
lines.append('};')
lines.append('const unsigned cp932ToEucJpMsCount = %d;' % len(cp932_to_eucms))
lines.append('')
lines.append('// The reverse, sorted by the EUC-JP-MS code; duplicates go to the IBM rows.')
rev = sorted((e, c) for e, c in eucms_to_cp932.items())
lines.append('const VendorCodePair eucJpMsToCp932Table[%d] = {' % len(rev))
lines += wrap(['{0x%06X, 0x%04X}' % pr for pr in rev], 6)
lines.append('};')
lines.append('const unsigned eucJpMsToCp932Count = %d;' % len(rev))
lines.append('')
lines.append('} // namespace KBL')
with open(OUT, 'w') as f:
    f.write('\n'.join(lines) + '\n')
print('wrote', OUT, file=sys.stderr)
