// Page units of the items subsystem.
