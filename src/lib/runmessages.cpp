/*
 * Keeps the lines in order in a list and mirrors them in a set, which answers whether a line is
 * known.
 */
#include "lib/runmessages.h"

void TRunMessages::Add(const QString& line)
{
    FLines.append(line);
    FSeen.insert(line);
}

bool TRunMessages::AddOnce(const QString& line)
{
    if (FSeen.contains(line))
        return false;
    Add(line);
    return true;
}

void TRunMessages::Clear()
{
    FLines.clear();
    FSeen.clear();
}
