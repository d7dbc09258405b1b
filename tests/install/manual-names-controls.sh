#!/usr/bin/env bash
# Reads the built user manual back as text and checks that it names every
# parameter the plug-in reports, every control and caption of the editor and
# the settings panel, every choice text, the menu items and the window sizes;
# that it promises no double-click on the displays, whose first click opens
# their menu; that marks Markdown could take for its own (the modified mark
# "*") print as written; that every line of every example in the source is
# whole on the page; and that the manual holds its pictures.
# usage: manual-names-controls.sh MANUAL.pdf corvanthil-host manual.md
set -euo pipefail
manual="$1"
host="$2"
source_md="$3"
[ -f "$manual" ] || { echo "FAIL: no manual at $manual"; exit 1; }
[ -f "$source_md" ] || { echo "FAIL: no manual source at $source_md"; exit 1; }

# One line of words: line ends and table columns must not split a phrase.
text="$(pdftotext -raw "$manual" - | tr -s '[:space:]' ' ')"
[ -n "$text" ] || { echo "FAIL: the manual holds no text"; exit 1; }

missing=0
expect() {
  if [[ "$text" != *"$1"* ]]; then
    echo "missing: $1"
    missing=$((missing + 1))
  fi
}

# The parameters, as the plug-in itself reports them to a host.
mapfile -t parameters < <("$host" describe | awk '$2 ~ /^PCVX_/ { print $3 }')
[ "${#parameters[@]}" -eq 18 ] || { echo "FAIL: describe listed ${#parameters[@]} parameters"; exit 1; }
for name in "${parameters[@]}"; do expect "$name"; done

# The captions on the face and in the settings panel, the top bar's parts.
for caption in "KEY" "SCALE" "HARMONY 1" "HARMONY 2" "DRY" "LOW PASS" "LEVEL" "Footswitch" \
               "REF. FREQ." "PANNING" "DELAY" "H1" "H2" "LPF DRY IN" "LR PITCH TRACKER LINK" \
               "Preset list" "Page buttons A and B" "copy button" "Gear" "Logo" "Menu button"; do
  expect "$caption"
done

# The menu.
for item in "Save Preset" "Save Preset As..." "Go to Preset Folder..." "User Manual" "Visit Zorvan" \
            "User Interface Size" "Resize to Small" "Resize to Medium" "Resize to Large" \
            "Resize to X-Large" "Set current as default"; do
  expect "$item"
done

# Choice texts, ranges and units.
for choice in C C# D D# E F F# G G# A A# B \
              "Ionian (Major)" Dorian Phrygian Lydian Mixolydian "Aeolian (Minor)" Locrian \
              "Pentatonic Major" "Pentatonic Minor" Blues "Harmonic Minor" "Super Locrian" \
              "Lydian Flat 7th" "Phrygian Major" "Ascending Melodic Minor" "Wholetone Scale" \
              "Dim Wholetone" "Dim Halftone" \
              -1Oct -8th -7th -6th -5th -4th -3rd -2nd Unison +2nd +3rd +4th +5th +6th +7th +8th +1Oct \
              "100.00 Hz" "20000.00 Hz" "400 to 480 Hz" "0 to 1000 ms" "0 to 10" "L = 50.00%, R = 50.00%" \
              "375 x 460" "530 x 650" "750 x 919" "1060 x 1300" \
              "/usr/lib/vst3" "/usr/lib/lv2" "/usr/bin/corvanthil-host" "apt-get remove pavlore-corvanthil" \
              "/opt/Zorvan/Default Presets/PavloreCorvanthil" \
              "/opt/Zorvan/User Manuals/PavloreCorvanthil Manual.pdf" \
              "corvanthil-host render" "Mute audio input" "15 ms"; do
  expect "$choice"
done

# The modified mark and what a double-click sets.
for phrase in 'with a "*" after it ("C Maj +3rd +5th*")' \
              "a double-click sets DRY, HARMONY 1 and HARMONY 2 to 5 (unity gain)"; do
  expect "$phrase"
done

# The SCALE and HARMONY displays open their menu on the first click, so a
# double-click never reaches them: the manual says what a click and a click
# with Alt held do there, and promises no double-click on them anywhere.
for phrase in "a click on them opens their menu" "only a click with Alt held sets the value" \
              "A click with Alt held sets a HARMONY display to \"Unison\"" \
              "the SCALE display to \"Ionian (Major)\"" \
              "Some desktops take a click with Alt held for moving windows"; do
  expect "$phrase"
done
false_promises=0
while IFS= read -r promise; do
  echo "promises a double-click the displays cannot take: $promise"
  false_promises=$((false_promises + 1))
done < <(grep -oiE "double-click(ing|s|ed)? (on |in )?(a |the |either |both |each )?(of the )?(SCALE|HARMONY)[^.]*" <<<"$text" || true)
while IFS= read -r row; do
  value="$(awk -F'|' '{ gsub(/^[[:space:]]+|[[:space:]]+$/, "", $6); print $6 }' <<<"$row")"
  if [[ "$value" != "-" && "$value" != *Alt* ]]; then
    echo "the Double-click column promises a double-click on a display: $row"
    false_promises=$((false_promises + 1))
  fi
done < <(grep -E '^\| *(SCALE|HARMONY [12]) display' "$source_md")

# An example line that runs off the page is cut where the page ends: every
# line between the source's code fences must be found whole on a line of the
# page (leading and trailing blanks aside).
page_lines="$(pdftotext -layout "$manual" - | sed 's/^[[:space:]]*//; s/[[:space:]]*$//')"
cut=0
while IFS= read -r line; do
  line="$(sed 's/^[[:space:]]*//; s/[[:space:]]*$//' <<<"$line")"
  [ -n "$line" ] || continue
  if ! grep -qxF -- "$line" <<<"$page_lines"; then
    echo "not whole on the page: $line"
    cut=$((cut + 1))
  fi
done < <(awk '/^```/ { inside = !inside; next } inside' "$source_md")

# Every picture of the source is in the PDF.
pictures_wanted=$(grep -c '^!\[' "$source_md" || true)
pictures_found=$(pdfimages -list "$manual" | awk 'NR > 2 && $3 == "image"' | wc -l)
if [ "$pictures_found" -ne "$pictures_wanted" ]; then
  echo "the manual holds $pictures_found pictures, its source shows $pictures_wanted"
  cut=$((cut + 1))
fi

if [ "$missing" -ne 0 ] || [ "$cut" -ne 0 ] || [ "$false_promises" -ne 0 ]; then
  echo "FAIL: the manual misses $missing names; $cut example lines or pictures are not whole; $false_promises false promises about the displays"
  exit 1
fi
echo "PASS: the manual names all ${#parameters[@]} parameters and every control, its examples and pictures are whole"
