// Entry point of the game binary.
#include <cstdio>

int main(int argc, char** argv) {
  std::puts("larkespire");
  return 0;
}
