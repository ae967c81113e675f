#!/usr/bin/env python3
"""Writes BrailleAutomatonTables.cpp: the state tables of the braille reading
automaton, the typing tables and the normalisation table, with every Japanese
text as CP932 bytes. Run from the repository root:
    python3 editor/engine/translation/gen/gen_braille_automaton.py > editor/engine/translation/BrailleAutomatonTables.cpp
"""

JUMP, ANY = 1, 2


def sj(text):
    """A C string literal of the CP932 bytes of text, or nullptr."""
    if text is None:
        return "nullptr"
    out = []
    for b in text.encode("cp932"):
        if 0x20 <= b < 0x7F and chr(b) not in '"\\?':
            out.append(chr(b))
        else:
            out.append("\\x%02x" % b)
    s = "".join(out)
    # A hex escape must not run on into a following hex digit.
    parts = s.split("\\x")
    res = parts[0]
    for p in parts[1:]:
        esc, rest = p[:2], p[2:]
        if rest and rest[0] in "0123456789abcdefABCDEF":
            res += "\\x" + esc + '" "' + rest
        else:
            res += "\\x" + esc + rest
    return '"' + res + '"'


def cells(listing):
    """Cells written with {bl}, {dq} and {ap}."""
    return listing.replace("{bl}", " ").replace("{dq}", '"').replace("{ap}", "'")


def cc(c):
    """A C char literal."""
    if c == "'":
        return "'\\''"
    if c == "\\":
        return "'\\\\'"
    return "'%s'" % c


LETTERS = [chr(c) for c in range(ord("A"), ord("Z") + 1)]

# ---------------------------------------------------------------------------
# State tables: a state is a list of (cell, next, reading, spoken).


def R(cell, nxt, spoken=None, reading=None):
    return (cell, nxt, reading, spoken)


KANA0 = [("A", "あ"), ("B", "い"), ("C", "う"), ("F", "え"), ("I", "お"), ("*", "か"), ("<", "き"),
         ("%", "く"), ("$", "け"), ("[", "こ"), (":", "さ"), ("\\", "し"), ("?", "す"), ("]", "せ"),
         ("W", "そ"), ("O", "た"), ("R", "ち"), ("N", "つ"), ("Q", "て"), ("T", "と"), ("K", "な"),
         ("L", "に"), ("M", "ぬ"), ("P", "ね"), ("S", "の"), ("U", "は"), ("V", "ひ"), ("X", "ふ"),
         ("&", "へ"), ("!", "ほ"), ("Z", "ま"), ("(", "み"), ("Y", "む"), ("=", "め"), (")", "も"),
         ("/", "や"), ("+", "ゆ"), (">", "よ"), ("E", "ら"), ("H", "り"), ("D", "る"), ("G", "れ"),
         ("J", "ろ"), ("'", "わ"), ("2", "ゐ"), ("9", "を"), ("0", "ん"), ("1", "っ"), ("3", "ー"),
         ("6", "！")]


def state0(semicolon, with8):
    s = [R(" ", 0, " ")] + [R(c, 0, k, k) for c, k in KANA0]
    if semicolon == "readings-comma":
        s.append(R(";", 0, "、"))
    s += [R('"', 1, "5の点"), R(",", 2, "6の点"), R("@", 3, "4の点"), R("^", 4, "45の点"),
          R(".", 5, "46の点"), R("5", 6, "26の点"), R("4", 7, "256の点"), R("_", 8, "456の点"),
          R("#", 9, "数符")]
    if semicolon == "foreign":
        s.append(R(";", 10, "外字符"))
    elif semicolon == "comma-sign":
        s.append(R(";", 10, "読点"))
    if with8:
        s.append(R("8", 14, "外国語引用符"))
    s.append(R(ANY, 0))
    return s


def combos(pairs, closing=True):
    s = [R(cells(c), 0, None, k) for c, k in pairs]
    if closing:
        s.append(R(JUMP, 0))
    return s


def split(listing):
    out = []
    for item in listing.split("·"):
        item = item.strip(" ")
        c, k = item.split(" ")
        out.append((c, k))
    return out


S1 = split("* が · < ぎ · % ぐ · $ げ · [ ご · : ざ · \\ じ · ? ず · ] ぜ · W ぞ · O だ · R ぢ · N づ · Q で · T ど · U ば · V び · X ぶ · & べ · ! ぼ · C う゛ · {bl} ・")
S2 = split("U ぱ · V ぴ · X ぷ · & ぺ · ! ぽ")
# みゃ (Z) is typed as @Z, so it reads back the same way.
S3 = split("* きゃ · % きゅ · [ きょ · : しゃ · ? しゅ · W しょ · O ちゃ · N ちゅ · T ちょ · K にゃ · M にゅ · S にょ · U ひゃ · X ひゅ · ! ひょ · Z みゃ · Y みゅ · ) みょ · E りゃ · D りゅ · J りょ · F いぇ · $ きぇ · ] しぇ · Q ちぇ · P にぇ · & ひぇ · \\ すぃ · R てぃ")
S4 = split("* ぎゃ · % ぎゅ · [ ぎょ · : じゃ · ? じゅ · W じょ · O ぢゃ · N ぢゅ · T ぢょ · U びゃ · X びゅ · ! びょ · ] じぇ · \\ ずぃ · R でぃ")
# ぴゃ is typed as .U, the semi-voiced form of ひゃ (@U); the older % record stays.
S5 = split("U ぴゃ · % ぴゃ · X ぴゅ · ! ぴょ · N てゅ · + ふゅ · > ふょ")
S6 = split("B うぃ · F うぇ · I うぉ · * くぁ · < くぃ · $ くぇ · [ くぉ · O つぁ · R つぃ · Q つぇ · T つぉ · U ふぁ · V ふぃ · & ふぇ · N とぅ · {bl} ？")
S7 = split("* ぐぁ · < ぐぃ · $ ぐぇ · [ ぐぉ · U う゛ぁ · V う゛ぃ · & う゛ぇ · ! う゛ぉ · N どぅ · {bl} 。")
S8 = split("N でゅ · + う゛ゅ · > う゛ょ")
DIGIT_NAMES = ["1", "2", "3", "4", "5", "6", "7", "8", "9", "0"]


def number_state(stay, with_hyphen, hyphen_next, with7, closing):
    s = [R("'", stay, "'")] + [R(chr(ord("A") + i), stay, DIGIT_NAMES[i]) for i in range(10)]
    s.append(R("1", stay, "."))
    if with_hyphen:
        s.append(R("-", hyphen_next, "つなぎ符"))
    if with7:
        s.append(R("7", 0, "括弧"))
    return s


CONTRACTIONS = [("&", "and"), ("=", "for"), ("(", "of"), ("!", "the"), (")", "with"), ("*", "ch"),
                ("<", "gh"), ("%", "sh"), ("?", "th"), (":", "wh"), ("$", "ed"), ("]", "er"),
                ("\\", "ou"), ("[", "ow"), ("/", "st"), (">", "ar"), ("+", "ing"), ("5", "en"),
                ("9", "in"), ("2", "be"), ("3", "con"), ("-", "com"), ("1", "ea"), ("6", "ff"),
                ("7", "gg")]


def letters(nxt, upper):
    return [R(c, nxt, c if upper else c.lower()) for c in LETTERS]


def family_english():
    st = {}
    st[0] = state0("foreign", True)
    st[1] = combos(S1)
    st[2] = combos(S2)
    st[3] = combos(S3)
    st[4] = combos(S4)
    st[5] = combos(S5)
    st[6] = combos(S6)
    st[7] = combos(S7, closing=False)
    st[8] = combos(S8)
    st[9] = number_state(9, True, 0, True, True) + [R(JUMP, 0)]
    st[10] = [R(" ", 0, None, "、"), R(",", 12, "大文字符"), R(JUMP, 11)]
    st[11] = [R(" ", 0, " "), R("7", 0, "括弧")] + letters(11, False) + \
        [R("'", 11, "'"), R("4", 11, "."), R("#", 17, "数符"), R(ANY, 11)]
    st[12] = [R(",", 13, "大文字符"), R(" ", 0, " "), R("7", 0, "括弧")] + letters(11, True) + [R(JUMP, 11)]
    st[13] = [R(" ", 0, " "), R("7", 0, "括弧")] + letters(13, True) + \
        [R("'", 13, "'"), R("8", 13, "?"), R("4", 13, "."), R("#", 17, "数符"),
         R(";", 11, "小文字切り替え"), R(ANY, 13)]
    st[14] = [R("0", 0, "終了外国語引用符"), R(",", 15, "大文字符"), R(" ", 14, " ")] + letters(14, False) + \
        [R("'", 14, "'"), R("4", 14, "."), R("8", 14, "?"), R("#", 18, "数符")] + \
        [R(c, 14, w) for c, w in CONTRACTIONS] + [R(ANY, 14)]
    st[15] = [R("0", 0, "終了外国語引用符"), R(",", 16, "大文字符"), R(" ", 14, " ")] + letters(14, True) + [R(JUMP, 14)]
    st[16] = [R("0", 0, "終了外国語引用符"), R(",", 16, "大文字符"), R(" ", 14, " ")] + letters(16, True) + \
        [R("'", 16, "'"), R("8", 16, "?"), R("4", 16, "."), R("#", 18, "数符")] + \
        [R(c, 16, w.upper()) for c, w in CONTRACTIONS] + [R(ANY, 16)]
    st[17] = number_state(17, True, 11, False, True) + [R(JUMP, 11)]
    st[18] = number_state(18, True, 14, False, True) + [R(JUMP, 14)]
    return [st[i] for i in range(19)]


def family_info():
    st = {}
    st[0] = state0("readings-comma", False)
    base = family_english()
    for i in (1, 3, 4, 5, 6, 7, 8):
        st[i] = base[i]
    st[2] = combos(S2, closing=False) + [R("8", 10, "情報処理モード"), R(JUMP, 0)]
    st[9] = number_state(9, True, 0, False, True) + [R(JUMP, 0)]
    st[10] = [R(",", 11, "6の点"), R("#", 12, "情報処理数字モード"), R(" ", 10, " ")] + letters(10, False) + [R(ANY, 10)]
    st[11] = [R("#", 12, "情報処理数字モード"), R(",", 13, "日本語移行"), R("0", 0, "日本語に移行"),
              R(" ", 10, " "), R(";", 10, "つなぎ符")] + letters(14, True) + [R(ANY, 14)]
    st[12] = number_state(12, False, 0, False, True) + [R(";", 10, "つなぎ符"), R(JUMP, 10)]
    st[13] = [R("0", 0, "日本語移行"), R(JUMP, 14)]
    st[14] = [R("#", 12, "情報処理数字モード"), R(",", 13, "日本語移行"), R(" ", 10, " "),
              R(";", 10, "つなぎ符")] + letters(14, True) + [R(ANY, 14)]
    return [st[i] for i in range(15)]


def family_info_japanese():
    st = {}
    base = family_english()
    info = family_info()
    for i in range(1, 8):
        st[i] = base[i]
    st[0] = info[0]
    st[9] = info[9]
    st[8] = combos(S8, closing=False) + [R("0", 10, "情報処理小文字モード"), R(JUMP, 0)]
    st[10] = [R(",", 11, "情報処理大文字モード"), R("#", 12, "情報処理数字モード"), R("_", 13, "日本語移行"),
              R(" ", 10, " ")] + letters(10, False) + [R(ANY, 10)]
    st[11] = [R("#", 12, "情報処理数字モード"), R("_", 13, "日本語移行"), R(" ", 10, " "),
              R(";", 10, "つなぎ符")] + letters(11, True) + [R(ANY, 11)]
    st[12] = info[12]
    st[13] = [R("8", 0, "日本語モード"), R(JUMP, 10)]
    return [st[i] for i in range(14)]


def family_computer():
    st = {}
    base = family_english()
    info = family_info()
    for i in range(1, 8):
        st[i] = base[i]
    st[9] = info[9]
    st[0] = state0("comma-sign", False)
    st[8] = [R("+", 11, "346の点")] + combos([("N", "でゅ"), (">", "う゛ょ")], closing=False) + [R(JUMP, 0)]
    st[10] = [R(" ", 0, None, "、"), R(JUMP, 0)]
    st[11] = [R("_", 12, "456の点")] + letters(11, False) + [R("'", 11, "'"), R("4", 11, ".")] + \
        [R(d, 11, d) for d in "0123456789" if d != "4"] + [R(ANY, 11)]
    st[12] = [R(":", 0, "56の点"), R(">", 14, "大文字モード"), R("<", 11, "小文字モード"), R("@", 11, "`"),
              R("[", 11, "{"), R("\\", 11, "|"), R("]", 11, "}"), R("^", 11, "~"), R("_", 11, "_"), R(JUMP, 13)]
    st[13] = letters(11, True) + [R(JUMP, 11)]
    st[14] = [R("_", 15, "456の点")] + letters(14, True) + [R(ANY, 14)]
    st[15] = [R(":", 0, "156の点"), R(">", 14, "大文字モード"), R("<", 11, "小文字モード"), R("@", 14, "`"),
              R("[", 14, "{"), R("\\", 14, "|"), R("]", 14, "}"), R("^", 14, "~"), R("_", 14, "_"), R(JUMP, 13)]
    return [st[i] for i in range(16)]


FAMILIES = [("English", family_english()), ("Info", family_info()),
            ("InfoJapanese", family_info_japanese()), ("Computer", family_computer())]


def emit_cell(c):
    if c == JUMP:
        return "kJump"
    if c == ANY:
        return "kAny"
    return "%d /* %s */" % (ord(c), c if c not in "*/\\" else "0x%02x" % ord(c))


# ---------------------------------------------------------------------------
# Typing tables

KATAKANA = """ア A · イ B · ウ C · エ F · オ I · カ * · ガ {dq}* · キ < · ギ {dq}< · ク % · グ {dq}% · ケ $ · ゲ {dq}$ · コ [ · ゴ {dq}[ · サ : · ザ {dq}: · シ \\ · ジ {dq}\\ · ス ? · ズ {dq}? · セ ] · ゼ {dq}] · ソ W · ゾ {dq}W · タ O · ダ {dq}O · チ R · ヂ {dq}R · ッ 1 · ツ N · ヅ {dq}N · テ Q · デ {dq}Q · ト T · ド {dq}T · ナ K · ニ L · ヌ M · ネ P · ノ S · ハ U · バ {dq}U · パ ,U · ヒ V · ビ {dq}V · ピ ,V · フ X · ブ {dq}X · プ ,X · ヘ & · ベ {dq}& · ペ ,& · ホ ! · ボ {dq}! · ポ ,! · マ Z · ミ ( · ム Y · メ = · モ ) · ヤ / · ユ + · ヨ > · ラ E · リ H · ル D · レ G · ロ J · ヮ {ap} · ワ {ap} · ヰ 2 · ヱ 6 · ヲ 9 · ン 0 · ヴ {dq}C · ヵ * · ヶ $ · 　 {bl} · 、 ;{bl} · 。 4{bl}{bl} · ， ;{bl} · ・ {dq}{bl} · ？ 5{bl}{bl} · ！ 6{bl}{bl} · ～ -- · ー 3 · ― 33 · … 111 · （ 7 · ） 7 · 〔 {dq}-- · 〕 --{dq} · ［ ;7 · ］ 72 · ｛ {dq}7 · ｝ 7{dq} · 〈 ;{ap} · 〉 {ap}; · 《 ;-- · 》 --2 · 「 - · 」 - · 『 ;- · 』 -; · 【 {dq}- · 】 -{dq} · → 33O · ← [33 · ☆ 99 · ★ 55"""

VOICED = "@* ^* · @% ^% · @[ ^[ · 5* 4* · 5< 4< · 5$ 4$ · 5[ 4[ · @] ^] · @: ^: · @? ^? · @W ^W · @\\ ^\\ · @O ^O · @N ^N · @T ^T · @R ^R · .N _N · 5N 4N · @U ^U · @X ^X · @! ^!"
SEMIVOICED = "@U .U · @X .X · @! .!"

CONTRACTED = {
    "ァ": "{dq}% 4* · % 5* · N 5O · X 5U · {dq}C 4U",
    "ィ": "{dq}C 4V · C 5B · {dq}% 4< · % 5< · {dq}? ^\\ · ? @\\ · N 5R · {dq}Q ^R · Q @R · X 5V",
    "ゥ": "{dq}T 4N · T 5N",
    "ェ": "B @F · {dq}C 4& · C 5F · < @$ · {dq}% 4$ · % 5$ · {dq}\\ ^] · \\ @] · R @Q · N 5Q · L @P · V @& · X 5&",
    "ォ": "{dq}C 4! · C 5I · {dq}% 4[ · % 5[ · N 5T · X 5!",
    "ャ": "{dq}< ^* · < @* · {dq}\\ ^: · \\ @: · {dq}R ^O · R @O · L @K · {dq}V ^U · ,V .U · V @U · ( @Z · H @E",
    "ュ": "{dq}< ^% · < @% · {dq}\\ ^? · \\ @? · {dq}R ^N · R @N · {dq}Q _N · Q .N · L @M · {dq}V ^X · ,V .X · V @X · X .+ · ( @Y · H @D · {dq}C _+",
    "ョ": "{dq}< ^[ · < @[ · {dq}\\ ^W · \\ @W · {dq}R ^T · R @T · L @S · {dq}V ^! · ,V .! · V @! · X .> · ( @) · H @J · {dq}C _>",
}

R_AO = "^% @% @N ^N .N _N 5N 4N @X ^X .X".split()
R_YA = "5< 4< @\\ ^\\ 5R @R ^R 5V 4V".split()
REFUSALS = {
    "ァ": R_AO,
    "ォ": R_AO,
    "ィ": R_AO + "@? ^? @Q 5Q".split(),
    "ゥ": "@T ^T".split(),
    "ェ": "5B 5< 4< ^% @% @\\ ^\\ 5R @R ^R @N ^N .N _N 5N 4N @X ^X .X 5V 4V".split(),
    "ャ": R_YA,
    "ュ": R_YA + "@X ^X .X @Q 5Q".split(),
    "ョ": R_YA + "@X ^X .X".split(),
}


def sjis_code(ch):
    b = ch.encode("cp932")
    return (b[0] << 8) | b[1]


def cstr(s):
    out = ""
    for ch in s:
        if ch in '"\\':
            out += "\\" + ch
        elif ch == "?":
            out += "\\?"
        else:
            out += ch
    return '"' + out + '"'


def pairs(listing):
    res = []
    for item in listing.split("·"):
        a, b = item.strip(" ").split(" ")
        res.append((cells(a), cells(b)))
    return res


# ---------------------------------------------------------------------------
# Normalisation table

ASCII_FORMS = {"：": ":", "；": ";", "＾": "^", "＿": "_", "‐": "-", "／": "/", "＼": "\\", "｜": "|",
               "＋": "+", "－": "-", "±": "+-", "＝": "=", "＜": "<", "＞": ">", "￥": "\\", "＄": "$",
               "％": "%", "＃": "#", "＆": "&", "＊": "*", "＠": "@"}
SYMBOL_SELF = set("　、。，・？！゛゜ー―～…（）〔〕［］｛｝〈〉《》「」『』【】°′″☆★→←")


def norm_rows():
    rows = []
    ranges = [(0x8140, 0x81FC), (0x824F, 0x82F1), (0x8340, 0x83D6), (0x8740, 0x879C)]
    for lo, hi in ranges:
        for code in range(lo, hi + 1):
            try:
                ch = bytes([code >> 8, code & 0xFF]).decode("cp932")
            except UnicodeDecodeError:
                continue
            if len(ch) != 1:
                continue
            rows.append((code, ch))
    return rows


def kana_column(ch):
    o = ord(ch)
    if 0xFF10 <= o <= 0xFF19 or 0xFF21 <= o <= 0xFF3A or 0xFF41 <= o <= 0xFF5A:
        return chr(o - 0xFEE0)
    if ch in ASCII_FORMS:
        return ASCII_FORMS[ch]
    if ch == "ヴ":
        return "う゛"
    if ch == "ヵ":
        return "か"
    if ch == "ヶ":
        return "け"
    if 0x30A1 <= o <= 0x30F3:
        return chr(o - 0x60)
    return ch


def symbol_column(ch):
    o = ord(ch)
    if 0xFF10 <= o <= 0xFF19 or 0xFF21 <= o <= 0xFF3A or 0xFF41 <= o <= 0xFF5A:
        return chr(o - 0xFEE0)
    if ch in ASCII_FORMS:
        return ASCII_FORMS[ch]
    if 0x3041 <= o <= 0x3093:
        return chr(o + 0x60)
    if 0x30A1 <= o <= 0x30F6 or ch in SYMBOL_SELF:
        return ch
    return None


def main():
    o = []
    w = o.append
    w("// Generated by editor/engine/translation/gen/gen_braille_automaton.py; edit the generator, not this file.")
    w("// Japanese texts are CP932 bytes.")
    w("")
    w('#include "editor/engine/translation/BrailleAutomatonTables.h"')
    w("")
    w("namespace BrailleTables {")
    w("")
    w("namespace {")
    w("")
    w("const int kJump = BrailleTransition::kJump;")
    w("const int kAny = BrailleTransition::kAny;")
    w("")
    for name, states in FAMILIES:
        for i, st in enumerate(states):
            w("const BrailleTransition k%sState%d[] = {" % (name, i))
            for cell, nxt, reading, spoken in st:
                w("    {%s, %d, %s, %s}," % (emit_cell(cell), nxt, sj(reading), sj(spoken)))
            w("    {0, 0, nullptr, nullptr},")
            w("};")
        w("const BrailleTransition* const k%sStates[] = {" % name)
        w("    " + ", ".join("k%sState%d" % (name, i) for i in range(len(states))) + ",")
        w("};")
        w("")
    w("} // namespace")
    w("")
    w("const FamilyTable kFamilies[4] = {")
    for name, states in FAMILIES:
        w("    {k%sStates, %d}," % (name, len(states)))
    w("};")
    w("")
    w("const DoubleByteCells kDoubleByteCells[] = {")
    for item in KATAKANA.split("·"):
        ch, c = item.strip(" ").split(" ")
        w("    {0x%04X, %s}, // %s" % (sjis_code(ch), cstr(cells(c)), ch))
    w("};")
    w("const unsigned kDoubleByteCellCount = sizeof kDoubleByteCells / sizeof kDoubleByteCells[0];")
    w("")
    w("const CellPair kVoicedPairs[] = {")
    for a, b in pairs(VOICED):
        w("    {%s, %s}," % (cstr(a), cstr(b)))
    w("};")
    w("const unsigned kVoicedPairCount = sizeof kVoicedPairs / sizeof kVoicedPairs[0];")
    w("const CellPair kSemiVoicedPairs[] = {")
    for a, b in pairs(SEMIVOICED):
        w("    {%s, %s}," % (cstr(a), cstr(b)))
    w("};")
    w("const unsigned kSemiVoicedPairCount = sizeof kSemiVoicedPairs / sizeof kSemiVoicedPairs[0];")
    w("")
    w("const SmallKanaRow kContracted[] = {")
    n = 0
    for ch, listing in CONTRACTED.items():
        for a, b in pairs(listing):
            w("    {0x%04X, %s, %s}, // %s" % (sjis_code(ch), cstr(a), cstr(b), ch))
            n += 1
    w("};")
    w("const unsigned kContractedCount = sizeof kContracted / sizeof kContracted[0];")
    assert n == 78, n
    w("")
    w("const SmallKanaRow kRefusals[] = {")
    n = 0
    for ch, lst in REFUSALS.items():
        for p in lst:
            w("    {0x%04X, %s, nullptr}, // %s" % (sjis_code(ch), cstr(p), ch))
            n += 1
    w("};")
    w("const unsigned kRefusalCount = sizeof kRefusals / sizeof kRefusals[0];")
    assert n == 95, n
    w("")
    w("const NormalizationRow kNormalization[] = {")
    for code, ch in norm_rows():
        w("    {0x%04X, %s, %s}, // %s" % (code, sj(kana_column(ch)), sj(symbol_column(ch)), ch))
    w("};")
    w("const unsigned kNormalizationCount = sizeof kNormalization / sizeof kNormalization[0];")
    w("")
    w("} // namespace BrailleTables")
    print("\n".join(o))


main()
