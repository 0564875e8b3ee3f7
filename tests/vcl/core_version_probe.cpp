// Carries nothing but the version note that the build adds to it.
int main() { return 0; }
