#pragma once

// The simulated card. Grows with the card link.

namespace panelsmith::cardsim {}
