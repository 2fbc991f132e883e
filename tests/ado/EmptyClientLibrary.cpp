// A shared library by the client library's name that holds none of its functions.
extern "C" int tavex_empty_client_library()
{
    return 0;
}
