/* A library by the right name with no showvestel in it. */

int vestel_stub_present(void);

int vestel_stub_present(void)
{
    return 1;
}
