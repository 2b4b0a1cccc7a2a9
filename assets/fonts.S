/* The six DejaVu faces, compiled in from Debian's fonts-dejavu packages
   (the assembler finds them through -I, see CMakeLists.txt). */
#define QD_FONT(sym, file)              \
  .section .rodata;                     \
  .global sym##_start;                  \
  .global sym##_end;                    \
  .balign 16;                           \
  sym##_start:;                         \
  .incbin file;                         \
  sym##_end:;

QD_FONT(qd_font_sans, "DejaVuSans.ttf")
QD_FONT(qd_font_sans_bold, "DejaVuSans-Bold.ttf")
QD_FONT(qd_font_sans_mono, "DejaVuSansMono.ttf")
QD_FONT(qd_font_serif, "DejaVuSerif.ttf")
QD_FONT(qd_font_serif_italic, "DejaVuSerif-Italic.ttf")
QD_FONT(qd_font_serif_bold, "DejaVuSerif-Bold.ttf")

.section .note.GNU-stack,"",@progbits
