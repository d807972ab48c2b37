// screen_svg OUTDIR EXAMPLES: writes the README's screen pictures, as
// OUTDIR/NAME.svg, from the programs run on the definition files in EXAMPLES.
#include <cstdio>
#include <fstream>
#include <string>

#include "scenes.h"
#include "svg_render.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: screen_svg OUTDIR EXAMPLES\n");
    return 2;
  }
  std::string error;
  const std::vector<Picture> pictures = TakePictures(argv[2], error);
  if (pictures.empty()) {
    std::fprintf(stderr, "screen_svg: %s\n", error.c_str());
    return 1;
  }
  for (const Picture& p : pictures) {
    const std::string path = std::string(argv[1]) + "/" + p.name + ".svg";
    std::ofstream out(path, std::ios::binary);
    out << ScreenSvg(p.screen, p.cursor, kScreenColumns, kScreenRows);
    if (!out.flush()) {
      std::fprintf(stderr, "screen_svg: cannot write %s\n", path.c_str());
      return 1;
    }
    std::printf("%s\n", path.c_str());
  }
  return 0;
}
