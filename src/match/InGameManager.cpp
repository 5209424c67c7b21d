#include "match/InGameManager.h"

// The match manager's behaviour comes with the rest of the match flow.
