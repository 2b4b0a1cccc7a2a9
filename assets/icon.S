/* The window icon, a 256 x 256 PNG drawn by tools/make_icon.py (the
   assembler finds it through -I, see CMakeLists.txt). */
  .section .rodata
  .global qd_icon_png_start
  .global qd_icon_png_end
  .balign 16
qd_icon_png_start:
  .incbin "icon.png"
qd_icon_png_end:

.section .note.GNU-stack,"",@progbits
