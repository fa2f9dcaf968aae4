# Empty compiler generated dependencies file for ropeteam.
# This may be replaced when dependencies are built.
