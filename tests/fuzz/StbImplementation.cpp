// The fuzz build compiles stb itself, instrumented, instead of linking Debian's
// prebuilt libstb, so that the sanitizer also sees every access stb makes.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_resize.h>
