// Returns at once with status 0, as main does without a return.
int main(){}
