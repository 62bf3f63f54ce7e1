#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  for (int i = 1; i < 3; ++i) {
    std::FILE* f = std::fopen(argv[i], "w");
    if (!f) return 1;
    std::fclose(f);
  }
  return 0;
}
