// A program of someone else's on the installed librationary: the window's
// list for the number on its command line, one fraction a line.
#include <rationary/rationary.h>

#include <iostream>

int main(int argc, char** argv)
{
    const rationary::Answer answer = rationary::Hurwitz(argc > 1 ? argv[1] : "3.14159");
    for (const rationary::Row& row : answer.rows) {
        std::cout << row.fraction << '\t' << row.ratio << '\t' << row.value << '\n';
    }
    if (answer.error) std::cerr << *answer.error << '\n';
    std::cout << "librationary " << rationary::Version() << '\n';
    return answer.error ? 1 : 0;
}
