// The program of a layer's link test: empty, for the test is its link. It is
// linked with the whole of one layer's library and the libraries of the
// layers below it only, so a symbol the layer takes from a layer above is
// left undefined and the build fails; running it starts the layer's
// once-initialised data and nothing else.
int main() { return 0; }
