#include <cstdio>

int main() {
    std::fputs("cardsim: the simulated card is not built yet\n", stderr);
    return 2;
}
