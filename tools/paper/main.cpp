// Usage: escpos-to-text [columns] < captured-bytes
#include "paper/paper.h"

#include <iostream>
#include <iterator>

// Reads all input before converting; a missing or non-numeric argument gives 0 columns, which
// leaves lines unindented.
int main(int argc, char** argv)
{
    const std::string bytes(std::istreambuf_iterator<char>(std::cin), {});
    const int columns = argc > 1 ? QByteArray(argv[1]).toInt() : 0;
    std::cout << paper::toText(QByteArray::fromStdString(bytes), columns).toStdString();
}
