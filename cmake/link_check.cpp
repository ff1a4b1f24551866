// Links a logic library whole: every symbol it uses must come from its own
// dependencies, never from widget or window code.
int main()
{
    return 0;
}
