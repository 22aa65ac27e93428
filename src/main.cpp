#include <iostream>

int main(int argc, char** argv) {
  std::cout << "quorvel\n";
  return 0;
}
