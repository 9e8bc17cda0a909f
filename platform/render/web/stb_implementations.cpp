// The desktop links Debian's compiled stb (libstb); a browser's build compiles the same
// headers' implementations here: the PNG writer, the font rasteriser with the rectangle packer
// it packs the letters with (as libstb has it), and the image resampler.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_RECT_PACK_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb_image_resize.h>
#include <stb_image_write.h>
#include <stb_rect_pack.h>  // before stb_truetype: it packs with this one, not its fallback
#include <stb_truetype.h>
