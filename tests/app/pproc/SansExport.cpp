// A library of the post-processors' name without their export.
extern "C" __attribute__((visibility("default"))) int autre_chose()
{
    return 1;
}
