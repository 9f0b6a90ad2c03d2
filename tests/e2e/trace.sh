#!/usr/bin/env bash
# --trace FILE: the trace of a fixed drawing, against the file worked out by hand below from
# the drawing rules. Standard input and output are both files, so the console paints
# nothing but the frame (the banner, prompts, help pages and the report go to standard
# output, and nothing of the editing shows): every rectangle below comes from the geometry.
set -euo pipefail
APP=$1
source "$(dirname "$0")/lib/work.bash"
cd "$WORK"

printf '%s\r' \
  'C2 BM200,150 R200 D100 L200 U100 BM+10,10 P3,2' \
  'C14 TA30 U10 NR5 S8 BNU1 B' \
  'help' \
  'A1 S4 R7 TA-30 E1' \
  'M10' >drawing.txt

# How each step comes out. Pens are x,y and the fractions (1/256 pixel, 128 at the start
# and after an absolute move); "changed" is the box around the pixels whose colour changed.
#  1  the start-up screen: the frame (1,70)-(639,349) in colour 5; the clearing changes no
#     pixel and the banner goes to standard output.
#  Line 1 (columns: C2 1-2, BM200,150 4-12, R200 14-17, D100 19-22, L200 24-27, U100
#  29-32, BM+10,10 34-41, P3,2 43-46), each line after its prompt and its echo:
#  4  C2: colour 2. 5  BM200,150: the pen to (200,150), no drawing.
#  6  R200: (200,150)-(400,150), all of it new.
#  7  D100: (400,150)-(400,250); (400,150) already has colour 2, so 151 to 250 change.
#  8  L200: (400,250) already 2: 200 to 399 of row 250.  9  U100: both ends already 2.
#  10 BM+10,10: relative, no turn, so the fractions stay 128: (210,160).
#  11 P3,2: the inside of the box, (201,151)-(399,249), from 0 to 3; colour 3 after it.
#  Line 2 (C14 1-3, TA30 5-8, U10 10-12, NR5 14-16, S8 18-19, BNU1 21-24, B 26):
#  16 U10 at 30 degrees: X, Y = -6.8449202, -8.6602535, so vx, vy = -1752, -2217: whole
#     parts -7 and -9, fractions 40 and 87, plus 128 each: 168 and 215, no carry. The pen
#     goes from (210,160) to (203,151), inside the box: every pixel turns from 3 to 14.
#  17 NR5: X = 5 * 0.8660254 = 4.3301270, Y = 5 * -0.36523438 = -1.826171875, so vx =
#     1109 and vy = -467.5 rounded to even, -468: whole parts 4 and -2, fractions 85 and
#     44. 85 + 168 = 253 stays; 44 + 215 = 259 carries one: the end is (203+4, 151-2+1) =
#     (207,150). N: the pen stays. The segment from (203,151) is x-major (4 across, 1
#     up): its k-th pixel is floor((4k + 12) / 16) rows up, so (203,151) (14 already, from
#     U10's end) and (204..207,150), the box's top side, from 2 to 14.
#  19 BNU1 (one record: the prefixes belong to the move), scale 8: distance 2, so X = -2 *
#     0.684492 = -1.368984, Y = -2 * 0.8660254 = -1.7320508; vx, vy = -350, -443: whole
#     parts -2 and -2, fractions 162 and 69; 162 + 168 = 330 and 69 + 215 = 284 both
#     carry: (203-2+1, 151-2+1) = (202,150). B draws nothing, N keeps the pen.
#  20 B at the end of the line: a record of its own; the pending prefix is dropped.
#  Line 3, help: six pages and the erasing of the last, all on standard output.
#  Line 4 (A1 1-2, S4 4-5, R7 7-8, TA-30 10-14, E1 16-17):
#  34 R7 at 90 degrees, scale 4 (7 stays 7): X = 7 * -4.371139e-8, nearly 0, so vx = 0;
#     Y = 7 * -0.73046875 = -5.11328125, vy = -1309: whole part -6, fraction 227; 227 +
#     215 = 442 carries: (203, 151-6+1) = (203,146), fractions 168 and 186. (203,151) is
#     14 already; (203,150), the top side (2), and (203,146..149), outside the box (0),
#     change.
#  35 TA-30 is 330 degrees.
#  36 E1: X = 0.8660253 + 0.6844922 = 1.5505175, Y = -0.8660253 + 0.3652345 = -0.5007908;
#     vx, vy = 397, -128: whole parts 1 and -1, fractions 141 and 128; 141 + 168 = 309 and
#     128 + 186 = 314 both carry: (203+1+1, 146-1+1) = (205,146), fractions 53 and 58.
#     (203,146) is 14 already: (204,146) and (205,146) change.
#  Line 5: M10 has no comma: error 5 at its last character, column 3, nothing drawn.
cat >expected.jsonl <<'EOF'
{"step":1,"kind":"console","what":"start-up screen","line":0,"changed":{"left":1,"top":70,"right":639,"bottom":349}}
{"step":2,"kind":"console","what":"prompt","line":1,"changed":null}
{"step":3,"kind":"console","what":"echo","line":1,"changed":null}
{"step":4,"kind":"command","line":1,"column":1,"endColumn":2,"text":"C2","penBefore":{"x":320,"y":210,"xFraction":128,"yFraction":128},"penAfter":{"x":320,"y":210,"xFraction":128,"yFraction":128},"color":2,"scale":0,"turn":null,"move":null,"error":null,"changed":null}
{"step":5,"kind":"command","line":1,"column":4,"endColumn":12,"text":"BM200,150","penBefore":{"x":320,"y":210,"xFraction":128,"yFraction":128},"penAfter":{"x":200,"y":150,"xFraction":128,"yFraction":128},"color":2,"scale":0,"turn":null,"move":{"fromX":320,"fromY":210,"toX":200,"toY":150,"draws":false,"returns":false},"error":null,"changed":null}
{"step":6,"kind":"command","line":1,"column":14,"endColumn":17,"text":"R200","penBefore":{"x":200,"y":150,"xFraction":128,"yFraction":128},"penAfter":{"x":400,"y":150,"xFraction":128,"yFraction":128},"color":2,"scale":0,"turn":null,"move":{"fromX":200,"fromY":150,"toX":400,"toY":150,"draws":true,"returns":false},"error":null,"changed":{"left":200,"top":150,"right":400,"bottom":150}}
{"step":7,"kind":"command","line":1,"column":19,"endColumn":22,"text":"D100","penBefore":{"x":400,"y":150,"xFraction":128,"yFraction":128},"penAfter":{"x":400,"y":250,"xFraction":128,"yFraction":128},"color":2,"scale":0,"turn":null,"move":{"fromX":400,"fromY":150,"toX":400,"toY":250,"draws":true,"returns":false},"error":null,"changed":{"left":400,"top":151,"right":400,"bottom":250}}
{"step":8,"kind":"command","line":1,"column":24,"endColumn":27,"text":"L200","penBefore":{"x":400,"y":250,"xFraction":128,"yFraction":128},"penAfter":{"x":200,"y":250,"xFraction":128,"yFraction":128},"color":2,"scale":0,"turn":null,"move":{"fromX":400,"fromY":250,"toX":200,"toY":250,"draws":true,"returns":false},"error":null,"changed":{"left":200,"top":250,"right":399,"bottom":250}}
{"step":9,"kind":"command","line":1,"column":29,"endColumn":32,"text":"U100","penBefore":{"x":200,"y":250,"xFraction":128,"yFraction":128},"penAfter":{"x":200,"y":150,"xFraction":128,"yFraction":128},"color":2,"scale":0,"turn":null,"move":{"fromX":200,"fromY":250,"toX":200,"toY":150,"draws":true,"returns":false},"error":null,"changed":{"left":200,"top":151,"right":200,"bottom":249}}
{"step":10,"kind":"command","line":1,"column":34,"endColumn":41,"text":"BM+10,10","penBefore":{"x":200,"y":150,"xFraction":128,"yFraction":128},"penAfter":{"x":210,"y":160,"xFraction":128,"yFraction":128},"color":2,"scale":0,"turn":null,"move":{"fromX":200,"fromY":150,"toX":210,"toY":160,"draws":false,"returns":false},"error":null,"changed":null}
{"step":11,"kind":"command","line":1,"column":43,"endColumn":46,"text":"P3,2","penBefore":{"x":210,"y":160,"xFraction":128,"yFraction":128},"penAfter":{"x":210,"y":160,"xFraction":128,"yFraction":128},"color":3,"scale":0,"turn":null,"move":null,"error":null,"changed":{"left":201,"top":151,"right":399,"bottom":249}}
{"step":12,"kind":"console","what":"prompt","line":2,"changed":null}
{"step":13,"kind":"console","what":"echo","line":2,"changed":null}
{"step":14,"kind":"command","line":2,"column":1,"endColumn":3,"text":"C14","penBefore":{"x":210,"y":160,"xFraction":128,"yFraction":128},"penAfter":{"x":210,"y":160,"xFraction":128,"yFraction":128},"color":14,"scale":0,"turn":null,"move":null,"error":null,"changed":null}
{"step":15,"kind":"command","line":2,"column":5,"endColumn":8,"text":"TA30","penBefore":{"x":210,"y":160,"xFraction":128,"yFraction":128},"penAfter":{"x":210,"y":160,"xFraction":128,"yFraction":128},"color":14,"scale":0,"turn":30,"move":null,"error":null,"changed":null}
{"step":16,"kind":"command","line":2,"column":10,"endColumn":12,"text":"U10","penBefore":{"x":210,"y":160,"xFraction":128,"yFraction":128},"penAfter":{"x":203,"y":151,"xFraction":168,"yFraction":215},"color":14,"scale":0,"turn":30,"move":{"fromX":210,"fromY":160,"toX":203,"toY":151,"draws":true,"returns":false},"error":null,"changed":{"left":203,"top":151,"right":210,"bottom":160}}
{"step":17,"kind":"command","line":2,"column":14,"endColumn":16,"text":"NR5","penBefore":{"x":203,"y":151,"xFraction":168,"yFraction":215},"penAfter":{"x":203,"y":151,"xFraction":168,"yFraction":215},"color":14,"scale":0,"turn":30,"move":{"fromX":203,"fromY":151,"toX":207,"toY":150,"draws":true,"returns":true},"error":null,"changed":{"left":204,"top":150,"right":207,"bottom":150}}
{"step":18,"kind":"command","line":2,"column":18,"endColumn":19,"text":"S8","penBefore":{"x":203,"y":151,"xFraction":168,"yFraction":215},"penAfter":{"x":203,"y":151,"xFraction":168,"yFraction":215},"color":14,"scale":8,"turn":30,"move":null,"error":null,"changed":null}
{"step":19,"kind":"command","line":2,"column":21,"endColumn":24,"text":"BNU1","penBefore":{"x":203,"y":151,"xFraction":168,"yFraction":215},"penAfter":{"x":203,"y":151,"xFraction":168,"yFraction":215},"color":14,"scale":8,"turn":30,"move":{"fromX":203,"fromY":151,"toX":202,"toY":150,"draws":false,"returns":true},"error":null,"changed":null}
{"step":20,"kind":"command","line":2,"column":26,"endColumn":26,"text":"B","penBefore":{"x":203,"y":151,"xFraction":168,"yFraction":215},"penAfter":{"x":203,"y":151,"xFraction":168,"yFraction":215},"color":14,"scale":8,"turn":30,"move":null,"error":null,"changed":null}
{"step":21,"kind":"console","what":"prompt","line":3,"changed":null}
{"step":22,"kind":"console","what":"echo","line":3,"changed":null}
{"step":23,"kind":"console","what":"help page","page":1,"line":3,"changed":null}
{"step":24,"kind":"console","what":"help page","page":2,"line":3,"changed":null}
{"step":25,"kind":"console","what":"help page","page":3,"line":3,"changed":null}
{"step":26,"kind":"console","what":"help page","page":4,"line":3,"changed":null}
{"step":27,"kind":"console","what":"help page","page":5,"line":3,"changed":null}
{"step":28,"kind":"console","what":"help page","page":6,"line":3,"changed":null}
{"step":29,"kind":"console","what":"help erased","line":3,"changed":null}
{"step":30,"kind":"console","what":"prompt","line":4,"changed":null}
{"step":31,"kind":"console","what":"echo","line":4,"changed":null}
{"step":32,"kind":"command","line":4,"column":1,"endColumn":2,"text":"A1","penBefore":{"x":203,"y":151,"xFraction":168,"yFraction":215},"penAfter":{"x":203,"y":151,"xFraction":168,"yFraction":215},"color":14,"scale":8,"turn":90,"move":null,"error":null,"changed":null}
{"step":33,"kind":"command","line":4,"column":4,"endColumn":5,"text":"S4","penBefore":{"x":203,"y":151,"xFraction":168,"yFraction":215},"penAfter":{"x":203,"y":151,"xFraction":168,"yFraction":215},"color":14,"scale":4,"turn":90,"move":null,"error":null,"changed":null}
{"step":34,"kind":"command","line":4,"column":7,"endColumn":8,"text":"R7","penBefore":{"x":203,"y":151,"xFraction":168,"yFraction":215},"penAfter":{"x":203,"y":146,"xFraction":168,"yFraction":186},"color":14,"scale":4,"turn":90,"move":{"fromX":203,"fromY":151,"toX":203,"toY":146,"draws":true,"returns":false},"error":null,"changed":{"left":203,"top":146,"right":203,"bottom":150}}
{"step":35,"kind":"command","line":4,"column":10,"endColumn":14,"text":"TA-30","penBefore":{"x":203,"y":146,"xFraction":168,"yFraction":186},"penAfter":{"x":203,"y":146,"xFraction":168,"yFraction":186},"color":14,"scale":4,"turn":330,"move":null,"error":null,"changed":null}
{"step":36,"kind":"command","line":4,"column":16,"endColumn":17,"text":"E1","penBefore":{"x":203,"y":146,"xFraction":168,"yFraction":186},"penAfter":{"x":205,"y":146,"xFraction":53,"yFraction":58},"color":14,"scale":4,"turn":330,"move":{"fromX":203,"fromY":146,"toX":205,"toY":146,"draws":true,"returns":false},"error":null,"changed":{"left":204,"top":146,"right":205,"bottom":146}}
{"step":37,"kind":"console","what":"prompt","line":5,"changed":null}
{"step":38,"kind":"console","what":"echo","line":5,"changed":null}
{"step":39,"kind":"command","line":5,"column":1,"endColumn":3,"text":"M10","penBefore":{"x":205,"y":146,"xFraction":53,"yFraction":58},"penAfter":{"x":205,"y":146,"xFraction":53,"yFraction":58},"color":14,"scale":4,"turn":330,"move":null,"error":5,"changed":null}
{"step":40,"kind":"console","what":"error report","line":5,"changed":null}
EOF

run_file drawing.txt --headless --trace trace.jsonl
expect_status 255 "the drawing ends with error 5"
diff expected.jsonl trace.jsonl >diff.txt || fail "the trace differs from the rules: $(cat diff.txt)"

# The trace does not change the run: the same standard output and picture without it.
cp "$WORK/out" traced.out
run_file drawing.txt --headless --snapshot plain.png
cmp -s traced.out "$WORK/out" || fail "the trace changed standard output"
run_file drawing.txt --headless --snapshot traced.png --trace again.jsonl
cmp -s traced.png plain.png || fail "the trace changed the picture"
cmp -s again.jsonl trace.jsonl || fail "a second run traced differently"
echo "PASS: the trace of a fixed drawing is the one the rules give"
