# Japanese detection samples: the same lines of the SKK dictionary (real
# text, EUC-JP) converted by iconv into each encoding the Japanese detector
# must recognise. Written once into build/ja-samples; the tests read them
# natively and under Wine.
vorel_ja_samples() {
  local src=/usr/share/skk/SKK-JISYO.L out=build/ja-samples
  [ -s "$out/utf-16-bom.txt" ] && return 0
  [ -r "$src" ] || { echo "ja-samples: $src is missing" >&2; return 0; }
  mkdir -p "$out"
  grep -a -v '^;' "$src" | sed -n '60000,60040p' > "$out/euc-jp.txt"
  iconv -f EUC-JP -t SHIFT_JIS "$out/euc-jp.txt" > "$out/shift_jis.txt"
  iconv -f EUC-JP -t ISO-2022-JP "$out/euc-jp.txt" > "$out/iso-2022-jp.txt"
  iconv -f EUC-JP -t UTF-8 "$out/euc-jp.txt" > "$out/utf-8.txt"
  { printf '\357\273\277'; cat "$out/utf-8.txt"; } > "$out/utf-8-bom.txt"
  { printf '\377\376'; iconv -f EUC-JP -t UTF-16LE "$out/euc-jp.txt"; } > "$out/utf-16-bom.txt.tmp"
  mv "$out/utf-16-bom.txt.tmp" "$out/utf-16-bom.txt"
}
vorel_ja_samples
