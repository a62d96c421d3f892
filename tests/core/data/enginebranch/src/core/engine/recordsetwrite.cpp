// A recordset file that still asks for its engine; the check names the line.
bool writeRow(const Data &d, QStringList &parts)
{
    const int first = parts[0].size(); // a server row would differ
    if (d.dialect->isServer())
        parts << u"ROUND(IZN, 4) = ?"_s;
    return first > 0;
}
