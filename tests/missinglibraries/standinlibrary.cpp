// A library of a needed library's file name that has none of its functions.
extern "C" int zorvu_stand_in_library()
{
    return 0;
}
