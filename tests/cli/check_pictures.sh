#!/usr/bin/env bash
# Draws the example table with the built ostreva-cli and opens every picture with a reader that
# owes nothing to Qt: rsvg-convert for the SVG, pdfinfo and pdftoppm for the PDF, ImageMagick's
# identify for the bitmaps. Exits 77 (skipped) when one of them is not installed.
# Usage: check_pictures.sh OSTREVA_CLI EXAMPLE.qzd
set -euo pipefail

cli="$1"
example="$2"

for reader in rsvg-convert pdfinfo pdftoppm identify; do
    if ! command -v "$reader" >/dev/null; then
        echo "check_pictures: $reader is not installed (scripts/setup installs it): skipped"
        exit 77
    fi
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "check_pictures: FAILED: $*"
    failures=$((failures + 1))
}

# expect_size WHAT WIDTH HEIGHT ACTUAL: ACTUAL is "WIDTHxHEIGHT".
expect_size() {
    if [ "$4" != "$2x$3" ]; then
        fail "$1 is $4 pixels, expected $2x$3"
    fi
}

draw_diagram() {
    local diagram="$1" output="$2"
    shift 2
    if ! "$cli" draw "$diagram" "$example" -o "$output" "$@" 2>"$work/err"; then
        fail "ostreva-cli draw $diagram $* -o $(basename "$output"): $(cat "$work/err")"
        return 1
    fi
}

draw() {
    draw_diagram piper "$@"
}

bitmap_size() {
    identify -format '%wx%h' "$1" 2>/dev/null || echo "unreadable"
}

for choice in global cations anions; do
    svg="$work/$choice.svg"
    if draw "$svg" --choice "$choice"; then
        # The attributes give the size every reader takes; the conversion proves it can be read.
        head_size="$(grep -o -m1 '<svg width="[0-9]*" height="[0-9]*"' "$svg" |
            sed 's/<svg width="\([0-9]*\)" height="\([0-9]*\)"/\1x\2/')"
        expect_size "$choice.svg (attributes)" 1502 1502 "${head_size:-none}"
        if rsvg-convert -f png -o "$work/$choice.svg.png" "$svg" 2>"$work/rsvg"; then
            expect_size "$choice.svg converted by rsvg-convert" 1502 1502 \
                "$(bitmap_size "$work/$choice.svg.png")"
        else
            fail "rsvg-convert cannot read $choice.svg: $(head -c 300 "$work/rsvg")"
        fi
    fi

    pdf="$work/$choice.pdf"
    if draw "$pdf" --choice "$choice"; then
        if pdfinfo "$pdf" >"$work/info" 2>&1; then
            pages="$(sed -n 's/^Pages: *//p' "$work/info")"
            [ "$pages" = 1 ] || fail "$choice.pdf has ${pages:-no} pages, expected 1"
            # 1502 pixels drawn at 72 dots per inch: a page of 1502 x 1502 points.
            page="$(sed -n 's/^Page size: *\([0-9.]*\) x \([0-9.]*\) pts.*/\1x\2/p' "$work/info")"
            expect_size "$choice.pdf page (points)" 1502 1502 "${page:-none}"
        else
            fail "pdfinfo cannot read $choice.pdf: $(head -c 300 "$work/info")"
        fi
        if pdftoppm -png -r 72 -singlefile "$pdf" "$work/$choice.pdf" 2>"$work/ppm"; then
            expect_size "$choice.pdf rendered by pdftoppm" 1502 1502 \
                "$(bitmap_size "$work/$choice.pdf.png")"
        else
            fail "pdftoppm cannot render $choice.pdf: $(head -c 300 "$work/ppm")"
        fi
    fi

    for extension in png jpg bmp; do
        picture="$work/$choice.$extension"
        if draw "$picture" --choice "$choice"; then
            expect_size "$choice.$extension" 1502 1502 "$(bitmap_size "$picture")"
        fi
    done
done

# 1502 x 10 div 100 = 150: the smallest picture the export window offers.
if draw "$work/small.png" --size 10; then
    expect_size "small.png (--size 10)" 150 150 "$(bitmap_size "$work/small.png")"
fi
if draw "$work/small.svg" --size 10; then
    rsvg-convert -f png -o "$work/small.svg.png" "$work/small.svg" 2>/dev/null ||
        fail "rsvg-convert cannot read small.svg"
    expect_size "small.svg converted by rsvg-convert" 150 150 \
        "$(bitmap_size "$work/small.svg.png")"
fi

# The example numbers no analysis for Schoeller or Stiff: --rows numbers ten of them. Schoeller
# is square; Stiff and Stabler keep the aspect of an upright A4 drawing of the 900-pixel base,
# 1058 wide.
for kind in "schoeller 1502" "stiff 1058" "stabler 1058"; do
    read -r diagram width <<<"$kind"
    svg="$work/$diagram.svg"
    if draw_diagram "$diagram" "$svg" --rows 1-10; then
        if rsvg-convert -f png -o "$svg.png" "$svg" 2>"$work/rsvg"; then
            expect_size "$diagram.svg converted by rsvg-convert" "$width" 1502 \
                "$(bitmap_size "$svg.png")"
        else
            fail "rsvg-convert cannot read $diagram.svg: $(head -c 300 "$work/rsvg")"
        fi
    fi
    png="$work/$diagram.png"
    if draw_diagram "$diagram" "$png" --rows 1-10; then
        expect_size "$diagram.png" "$width" 1502 "$(bitmap_size "$png")"
    fi
done

# The XY diagram is square; its delta titles hold characters beyond Latin-1.
for preset in durov 18O-2H; do
    svg="$work/xy-$preset.svg"
    if draw_diagram xy "$svg" --preset "$preset" --label-all --legend on; then
        if rsvg-convert -f png -o "$svg.png" "$svg" 2>"$work/rsvg"; then
            expect_size "xy-$preset.svg converted by rsvg-convert" 1502 1502 \
                "$(bitmap_size "$svg.png")"
        else
            fail "rsvg-convert cannot read xy-$preset.svg: $(head -c 300 "$work/rsvg")"
        fi
    fi
    pdf="$work/xy-$preset.pdf"
    if draw_diagram xy "$pdf" --preset "$preset"; then
        pdftoppm -png -r 72 -singlefile "$pdf" "$work/xy-$preset.pdf" 2>/dev/null ||
            fail "pdftoppm cannot render xy-$preset.pdf"
    fi
done

# A refused picture leaves nothing behind and says so with status 2.
status=0
"$cli" draw piper "$example" -o "$work/refused.gif" 2>"$work/err" || status=$?
[ "$status" = 2 ] || fail "a .gif picture gave status $status, expected 2"
[ ! -e "$work/refused.gif" ] || fail "a refused picture was written"

if [ "$failures" -ne 0 ]; then
    echo "check_pictures: $failures check(s) failed"
    exit 1
fi
echo "check_pictures: every picture opens in its reader at its size"
