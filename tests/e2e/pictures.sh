# Shared by the end-to-end scripts that judge pictures with ImageMagick; they
# write their masks in $work (xsession.sh).

# lit FILE: the fraction of the picture that is not black.
lit() { convert "$1" -colorspace gray -threshold 3% -format '%[fx:mean]' info:; }
mask() { convert "$1" -colorspace gray -threshold 3% "$2"; }
# iou A B: the overlap of two pictures' non-black parts, |A and B| / |A or B|.
iou() {
  mask "$1" "$work/ma.png"
  mask "$2" "$work/mb.png"
  local both any
  both=$(convert "$work/ma.png" "$work/mb.png" -compose multiply -composite -format '%[fx:mean]' info:)
  any=$(convert "$work/ma.png" "$work/mb.png" -compose lighten -composite -format '%[fx:mean]' info:)
  awk -v a="$both" -v b="$any" 'BEGIN { printf "%.4f", (b > 0) ? a / b : 0 }'
}
# gt A B: whether the number A is greater than B.
gt() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }
